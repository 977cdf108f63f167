// The end of the shell's main window: the panel ends with it and frees what it made. In a process
// of its own, since nothing can run on the shell after it.
#include "program_env.h"

using testenv::panel;

namespace {

void endMainWindow(HWND main) {
    DestroyWindow(main);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);  // up to the WM_QUIT
}

TEST(ShellEnd, DestroyingTheMainWindowFreesThePanelsFontIconAndImageList) {
    endMainWindow(testenv::g_main);
    EXPECT_EQ(g_panel.editFont, nullptr);
    w32::LiveCounts before = w32::liveCounts();

    ASSERT_EQ(CreateMainWindow(w32::programInstance(), SW_SHOWNORMAL), 1);
    HWND main = GetParent(panel());
    w32::LiveCounts open = w32::liveCounts();
    EXPECT_GE(open.fonts, before.fonts + 1) << "the edit font";
    EXPECT_EQ(open.icons, before.icons + 1) << "the arrow";
    EXPECT_EQ(open.imageLists, before.imageLists + 1);

    endMainWindow(main);
    w32::LiveCounts after = w32::liveCounts();
    EXPECT_EQ(after.fonts, before.fonts);
    EXPECT_EQ(after.icons, before.icons);
    EXPECT_EQ(after.imageLists, before.imageLists);
    EXPECT_EQ(after.windows, before.windows);
}

}  // namespace
