// The automation's input takes the program's own path: a synthesised click or key is queued as a
// Win32 message and changes nothing until the program's loop has fetched and dispatched it.
#include "automation.h"
#include "layer.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::string textOf(int id) {
    HWND control = GetDlgItem(automation::panelWindow()->handle, id);
    char buffer[256] = {};
    GetWindowTextA(control, buffer, sizeof buffer);
    return buffer;
}

LRESULT checkOf(int id) {
    return SendDlgItemMessageA(automation::panelWindow()->handle, id, BM_GETCHECK, 0, 0);
}

TEST(AutomationInput, ActsOnlyThroughTheMessageLoop) {
    // One turn per idle call of the program's loop, as the scenario runner takes them.
    std::vector<std::function<void()>> turns = {
        [] {
            ASSERT_NE(automation::panelWindow(), nullptr);
            EXPECT_EQ(checkOf(1116), BST_CHECKED);
            ASSERT_TRUE(automation::click(1110, false).ok);
            // Queued, not delivered: the radio button has not been clicked yet.
            EXPECT_EQ(checkOf(1110), BST_UNCHECKED);
        },
        [] {
            EXPECT_EQ(checkOf(1110), BST_CHECKED);
            EXPECT_EQ(checkOf(1116), BST_UNCHECKED);
            ASSERT_TRUE(automation::typeInto(1001, "12").ok);
            EXPECT_EQ(textOf(1001), "");
        },
        [] {
            EXPECT_EQ(textOf(1001), "12");
            EXPECT_EQ(textOf(1501), "first number (4 bits)");
            ASSERT_TRUE(automation::pressKey({false, false, false, "Backspace"}).ok);
            EXPECT_EQ(textOf(1001), "12");
        },
        [] {
            EXPECT_EQ(textOf(1001), "1");
            // The menu: the title's click opens the popup only when the loop replays it.
            ASSERT_TRUE(automation::openMenu("&File").ok);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        },
        [] { ASSERT_TRUE(automation::chooseMenuItem("&File", "Clear all").ok); },
        [] {
            EXPECT_EQ(textOf(1001), "");
            ASSERT_TRUE(automation::closeMainWindow().ok);
        },
    };
    size_t turn = 0;
    w32::setIdleHook([&] {
        if (turn < turns.size())
            turns[turn++]();
        else if (turn++ == turns.size())
            automation::closeMainWindow();
    });
    char name[] = "automation_input_test";
    char *argv[] = {name, nullptr};
    int code = w32::runProgram(1, argv);
    w32::setIdleHook({});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(turn, turns.size());
}

}  // namespace
