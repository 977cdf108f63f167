// The program's message loop as the layer runs it: what GetMessageA does besides handing out
// messages.
#include "layer.h"
#include "layer_env.h"
#include "resource.h"

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] ::testing::Environment *const layerEnvironment =
    ::testing::AddGlobalTestEnvironment(new testenv::LayerEnvironment);

INT_PTR CALLBACK StandInDlgProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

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
        HWND dialog = CreateDialogParamA(w32::programInstance(), MAKEINTRESOURCEA(IDD_RANDOM),
                                         nullptr, StandInDlgProc, 0);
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

// A top-level window of a class of its own, with procedure `proc`; null when either call fails.
HWND makeWindow(const char *className, WNDPROC proc, DWORD style, int size) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    if (!RegisterClassExA(&wc)) return nullptr;
    return CreateWindowExA(0, className, "", style, 0, 0, size, size, nullptr, nullptr,
                           w32::programInstance(), nullptr);
}

LRESULT CALLBACK QuitOnDestroyWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The system menu's Close ends a window as its close box does: WM_CLOSE, then DestroyWindow.
TEST(MessageLoop, SystemMenuCloseDestroysTheWindow) {
    HWND window = makeWindow("SYSCLOSETEST", QuitOnDestroyWndProc, WS_CAPTION | WS_SYSMENU, 100);
    ASSERT_NE(window, nullptr);
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(window));
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
}

// Fetches for `ms` of real time; how many WM_TIMER messages for `window` came.
int timerMessagesWithin(int ms, HWND window) {
    constexpr UINT kStop = WM_USER + 0x51;
    QTimer::singleShot(ms, [] { PostMessageA(nullptr, kStop, 0, 0); });
    int count = 0;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && !(msg.message == kStop && !msg.hwnd))
        count += msg.message == WM_TIMER && msg.hwnd == window;
    return count;
}

// A button's release queued behind its press must arrive before the press's timer: WM_TIMER
// ranks below every posted message.
TEST(MessageLoop, ATimerRanksBelowPostedMessagesAndEndsWithItsWindow) {
    HWND window = makeWindow("TIMERTEST", DefWindowProcA, WS_POPUP, 10);
    ASSERT_NE(window, nullptr);
    w32::setTimer(window, 5, 10);
    QThread::msleep(30);
    QCoreApplication::processEvents();  // the timer comes due
    PostMessageA(nullptr, WM_USER + 8, 0, 0);
    MSG msg;
    ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, UINT(WM_USER + 8)) << "posted after the timer came due, and still first";
    ASSERT_GT(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_EQ(msg.wParam, WPARAM(5));
    EXPECT_GT(timerMessagesWithin(100, window), 0) << "it goes on";
    DestroyWindow(window);
    EXPECT_EQ(timerMessagesWithin(60, window), 0) << "it ends with its window";
}

std::vector<UINT> rightClickMessages;

LRESULT CALLBACK RightClickWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_CONTEXTMENU)
        rightClickMessages.push_back(message);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Windows makes WM_CONTEXTMENU of the right button's release; Qt here raises its context-menu
// event on the press. A menu opened from it must still come after the release.
TEST(MessageLoop, TheContextMenuFollowsTheRightButtonsRelease) {
    HWND window = makeWindow("RIGHTCLICKTEST", RightClickWndProc, WS_POPUP | WS_VISIBLE, 100);
    ASSERT_NE(window, nullptr);
    QWindow *native = w32::lookup(window)->widget->windowHandle();
    ASSERT_NE(native, nullptr);
    for (int round = 0; round < 2; ++round) {
        rightClickMessages.clear();
        QTest::mousePress(native, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseRelease(native, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
        testenv::pumpQueued();
        EXPECT_EQ(rightClickMessages,
                  (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}))
            << "round " << round;
    }
    DestroyWindow(window);
}

}  // namespace
