// A running Quorbel for unit tests: the layer started as the program's start-up starts it, and the
// main window with its real calculator panel created by the shell itself (nothing is shown on
// screen: tests run offscreen). Included by one test file per executable.
#pragma once

#include "input.h"
#include "layer.h"
#include "layer_env.h"

#include "panel.h"
#include "shell.h"
#include "resource.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testenv {

inline HWND g_main = nullptr;

class ProgramEnvironment : public LayerEnvironment {
public:
    void SetUp() override {
        LayerEnvironment::SetUp();
        HINSTANCE instance = w32::programInstance();
        LoadStringA(instance, IDS_TITLE, g_app.title, sizeof g_app.title);
        LoadStringA(instance, IDS_CLASSNAME, g_app.className, sizeof g_app.className);
        RegisterMainClass(instance);
        ASSERT_EQ(CreateMainWindow(instance, SW_SHOWNORMAL), 1);
        ASSERT_NE(g_app.panel, nullptr);
        for (w32::Window *w : w32::topLevelWindows())
            if (GetParent(g_app.panel) == w->handle) g_main = w->handle;
    }
};

inline HWND panel() { return g_app.panel; }

inline std::string text(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    int length = GetWindowTextLengthA(control);
    std::string buffer(size_t(length) + 1, '\0');
    int copied = GetWindowTextA(control, buffer.data(), length + 1);
    buffer.resize(size_t(copied > 0 ? copied : 0));
    return buffer;
}

inline void setText(int id, const std::string &value) {
    SetDlgItemTextA(panel(), id, value.c_str());
}

// Sets every field's radix through the panel's own radio buttons, as the user would.
inline void setAllBases(int radix) {
    for (int field = 1; field <= 3; ++field)
        SendDlgItemMessageA(panel(), 1000 + 100 * field + radix, BM_CLICK, 0, 0);
}

// Runs `action`, which opens a modal window, and `inside` once that window's loop is idle and the
// window has the keyboard (or after five seconds without it); `inside` must end the modal window.
inline void whileModal(const std::function<void()> &action, const std::function<void()> &inside) {
    bool done = false;
    QDeadlineTimer deadline(5000);
    w32::setIdleHook([&] {
        if (done || (!hasKeyboard(innermostModal()) && !deadline.hasExpired())) return;
        done = true;
        inside();
    });
    action();
    w32::setIdleHook(nullptr);
}

}  // namespace testenv

static ::testing::Environment *const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new testenv::ProgramEnvironment);
