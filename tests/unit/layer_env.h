// The layer started for a unit test executable as the program's start-up starts it, offscreen,
// without WinMain. Included by one test file per executable.
#pragma once

#include "layer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace testenv {

class LayerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "quorbel_unit_test";
        static char *argv[] = {name, nullptr};
        layer_ = std::make_unique<w32::LayerStartup>(argc, argv);
    }
    void TearDown() override { layer_.reset(); }

private:
    std::unique_ptr<w32::LayerStartup> layer_;
};

// Runs a loop as the program's (translate, dispatch) until `stop` is read, posted to no window.
inline void runLoopUntil(UINT stop) {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == stop && !msg.hwnd) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Runs that loop until everything queued so far is handled.
inline void pumpQueued() {
    constexpr UINT kSentinel = WM_USER + 0x3F7;
    PostMessageA(nullptr, kSentinel, 0, 0);
    runLoopUntil(kSentinel);
}

// Runs that loop for `ms` milliseconds of real time, for what happens while the user holds still.
inline void pumpFor(int ms) {
    constexpr UINT kStop = WM_USER + 0x3F8;
    QTimer::singleShot(ms, [] { PostMessageA(nullptr, kStop, 0, 0); });
    runLoopUntil(kStop);
}

// A left-button mouse event sent to a widget, as the window system delivers one; the layer queues it.
inline void sendMouse(QWidget *target, QEvent::Type type, QPoint at) {
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace testenv
