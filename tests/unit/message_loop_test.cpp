// The program's message loop as the layer runs it: what GetMessageA does besides handing out
// messages.
#include "layer.h"
#include "layer_env.h"
#include "resource.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] ::testing::Environment *const layerEnvironment =
    ::testing::AddGlobalTestEnvironment(new testenv::LayerEnvironment);

INT_PTR CALLBACK StandInDlgProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

void fetchOneMessage() {
    PostMessageA(nullptr, WM_NULL, 0, 0);
    MSG msg;
    ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
}

// Qt frees a widget given up with deleteLater only in an event loop of its own, which the program
// never runs: the layer's loop must free them, or every dialog opened would stay in memory.
TEST(MessageLoop, FreesTheWidgetsOfDestroyedWindows) {
    fetchOneMessage();
    const qsizetype before = QApplication::allWidgets().size();
    for (int round = 0; round < 5; ++round) {
        HWND dialog = CreateDialogParamA(w32::programInstance(), MAKEINTRESOURCEA(IDD_RANDOM), nullptr,
                                         StandInDlgProc, 0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_GT(QApplication::allWidgets().size(), before);
        EXPECT_TRUE(DestroyWindow(dialog));
        fetchOneMessage();
        EXPECT_EQ(QApplication::allWidgets().size(), before) << "round " << round;
    }
}

TEST(MessageLoop, QuitIsReadOnlyWhenNothingElseWaits) {
    PostQuitMessage(3);
    PostMessageA(nullptr, WM_USER + 7, 0, 0);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, UINT(WM_USER + 7));
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, WPARAM(3));
}

}  // namespace
