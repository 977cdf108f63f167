// The layer started for a unit test executable as the program's start-up starts it, offscreen,
// without WinMain. Included by one test file per executable.
#pragma once

#include "layer.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>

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

// The innermost modal window open now, a message box or a dialog; null when there is none.
inline QWidget *innermostModal() {
    if (const w32::MessageBoxState *box = w32::currentMessageBox(); box && box->box)
        return box->box.data();
    const auto &stack = w32::modalStack();
    return stack.empty() ? nullptr : stack.back()->widget;
}

// Offscreen a window is active as soon as it is shown; on an X server its activation arrives a
// round trip or two later, and until then keys go elsewhere. True once `widget` is shown and has the
// keyboard.
inline bool hasKeyboard(QWidget *widget) {
    return widget && widget->isVisible() && widget->window()->windowHandle() &&
           QGuiApplication::focusWindow() == widget->window()->windowHandle();
}

// ---- Overrides of the layer, each undone by its guard's end --------------------------------------
// A failed ASSERT returns from the test early; the guard still restores the layer, so the failure
// stays in its own test whatever order the tests run in.

class Guard {
public:
    Guard() = default;
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;
};

// The clock GetSystemTimeAsFileTime reports, fixed until the guard ends.
class FixedClock : Guard {
public:
    explicit FixedClock(uint64_t fileTime) { set(fileTime); }
    ~FixedClock() { w32::setFixedSystemTime(std::nullopt); }
    void set(uint64_t fileTime) { w32::setFixedSystemTime(fileTime); }
};

// The screen and work area the layer reports, until the guard ends.
class FakeScreen : Guard {
public:
    FakeScreen(std::optional<QRect> screen, std::optional<QRect> workArea, bool workAreaFails) {
        w32::setScreenOverride(screen, workArea, workAreaFails);
    }
    ~FakeScreen() { restore(); }
    void restore() { w32::setScreenOverride(std::nullopt, std::nullopt, false); }
};

// Resources hidden from the finder until restore() or the guard's end.
class HiddenResources : Guard {
public:
    HiddenResources() = default;
    ~HiddenResources() { restore(); }
    void hide(int type, int id) { w32::hideResource(type, id); }
    void restore() { w32::restoreHiddenResources(); }
};

// The idle hook of every message loop, removed at reset() or the guard's end.
class IdleHook : Guard {
public:
    explicit IdleHook(std::function<void()> hook) { w32::setIdleHook(std::move(hook)); }
    ~IdleHook() { reset(); }
    void reset() { w32::setIdleHook(nullptr); }
};

// The seed of a test that draws random cases: QUORBEL_TEST_SEED when set, else a fresh one. It is
// printed, so that a failing run can be replayed with QUORBEL_TEST_SEED=<seed>.
inline unsigned testSeed(const char *test) {
    const char *given = std::getenv("QUORBEL_TEST_SEED");
    const unsigned seed =
        given && *given ? unsigned(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("%s: seed %u (replay with QUORBEL_TEST_SEED=%u)\n", test, seed, seed);
    std::fflush(stdout);
    return seed;
}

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
