// A start whose panel cannot be made: WinMain reports it in one error box and ends with 0 before
// any window is shown.
#include "automation.h"
#include "layer.h"
#include "layer_env.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the panel's dialog away, runs WinMain to its end inside the test, and checks what the user
// would have seen. WinMain blocks while its error box is open, so an idle hook does the watching:
// each turn it looks for visible windows and hands an open box to the automation helper. The final
// checks compare what the hook recorded.
[[maybe_unused]] ::testing::Environment *const layerEnvironment =
    ::testing::AddGlobalTestEnvironment(new testenv::LayerEnvironment);

bool anyWindowVisible() {
    for (w32::Window *w : w32::topLevelWindows())
        if (w->widget && w->widget->isVisible()) return true;
    return false;
}

TEST(FailedStart, OneErrorBoxNoWindowAndExitCodeZero) {
    w32::hideResource(5, IDD_PANEL);
    int boxes = 0;
    bool windowShown = false;
    automation::Outcome answer;
    w32::setIdleHook([&] {
        // Sticky: once a window was seen, later idle turns cannot clear it.
        windowShown = windowShown || anyWindowVisible();
        if (!w32::currentMessageBox()) return;
        ++boxes;
        answer = automation::expectMessage("CreateDialogParam failed with error 1814: The "
                                           "specified resource name cannot be found in "
                                           "the image file.\r\n",
                                           std::string("Error"), scenario::Icon::Error);
    });
    static char commandLine[] = "";
    int exitCode = WinMain(w32::programInstance(), nullptr, commandLine, SW_SHOWDEFAULT);
    // Removed before the locals it captures go out of scope.
    w32::setIdleHook(nullptr);
    w32::restoreHiddenResources();

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(answer.ok) << "expected " << answer.expected << ", found " << answer.found;
    EXPECT_FALSE(windowShown);
    EXPECT_FALSE(anyWindowVisible());
    EXPECT_EQ(w32::liveWindowCount(), 0) << "the main window is destroyed again";
}

}  // namespace
