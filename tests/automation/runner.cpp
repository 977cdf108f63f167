// Carries out a scenario inside the program's own message loops: one step per idle turn, a watchdog
// for a program that stops coming back to its loop, and the verdict on the exit code at the end.
#include "runner.h"

#include "automation.h"
#include "layer.h"
#include "watchdog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QRect>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace automation {
namespace {

using scenario::Op;
using scenario::Step;

// Prints a failure and ends the process: the program may be in any state, even inside a modal loop,
// and nothing it would still do can change the verdict.
[[noreturn]] void failAndExit(const std::string &where, const std::string &expected,
                              const std::string &found) {
    std::fprintf(stderr, "%s\n  expected: %s\n  found:    %s\n", where.c_str(), expected.c_str(),
                 found.c_str());
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(1);
}

// Fails the run when no step has finished for too long: the program is busy in one action, or it
// waits for input without ever coming back to its loop.
void reportHang(const std::string &where, int seconds) {
    failAndExit(where,
                "the program to come back to its message loop within " + std::to_string(seconds) +
                    " s",
                "no step finished for " + std::to_string(seconds) +
                    " s: the program is busy, or waits for something that never comes");
}

class Runner {
public:
    Runner(std::string file, const scenario::Scenario &scenario, const RunOptions &options)
        : file_(std::move(file)), steps_(scenario.steps),
          watchdog_(file_ + ": before the first step", options.timeoutSeconds, reportHang) {}

    void idle();
    int verdict(int exitCode);

private:
    enum class Phase {
        Steps,     // the next step runs at the next idle turn
        MenuItem,  // the menu title was clicked: the item is chosen once the popup is open
        Closing,   // every step ran and the main window's close box was used
    };

    std::string where(const Step &step) const {
        return file_ + ":" + std::to_string(step.line) + ": " + step.source;
    }
    std::string afterLastStep() const { return file_ + ": after the last step"; }
    [[noreturn]] void fail(const Step &step, const Outcome &o) const {
        failAndExit(where(step), o.expected, o.found);
    }
    void runStep(const Step &step);
    Outcome act(const Step &step);
    bool windowSystemCaughtUp();

    std::string file_;
    const std::vector<Step> &steps_;
    size_t next_ = 0;  // the step the next idle turn runs
    Phase phase_ = Phase::Steps;
    bool lastWasExit = false;  // the last step that ran was expect exit
    bool synced_ = false;      // the window system has been asked to catch up since the last step
    QDeadlineTimer catchUpDeadline_;
    Watchdog watchdog_;
};

void Runner::idle() {
    if (phase_ == Phase::Closing)
        failAndExit(afterLastStep(), "the program to end when its main window's close box is used",
                    "it still runs and shows " + describe(activeWindow()));
    if (!windowSystemCaughtUp()) {
        w32::wakeLoop();
        return;
    }
    std::string box = openMessageBoxText();
    if (next_ >= steps_.size()) {
        if (!box.empty()) failAndExit(afterLastStep(), "no message box", box);
        ActiveWindow active = activeWindow();
        if (active.kind == ActiveWindow::Kind::Dialog)
            failAndExit(afterLastStep(), "the panel, so that the main window can be closed",
                        describe(active) + " is still open");
        Outcome o = closeMainWindow();
        if (!o.ok) failAndExit(afterLastStep(), o.expected, o.found);
        phase_ = Phase::Closing;
        watchdog_.progress(afterLastStep() + " (closing the main window)");
        w32::wakeLoop();
        return;
    }
    const Step &step = steps_[next_];
    if (!box.empty() && step.op != Op::ExpectMessage)
        failAndExit(where(step), "no message box", box);
    if (phase_ == Phase::MenuItem) {
        phase_ = Phase::Steps;
        ++next_;
        Outcome o = chooseMenuItem(step.text, step.item);
        if (!o.ok) fail(step, o);
        watchdog_.progress(where(step));
        w32::wakeLoop();
        return;
    }
    runStep(step);
    watchdog_.progress(where(step));
    w32::wakeLoop();
}

// Asks the X server a question and waits for the answer: by then it has carried out every request
// sent before, and the events those caused are on their way to Qt. Unlike QGuiApplication::sync()
// it delivers none of them here, inside an idle turn: a queued click that opens a dialog would run
// the dialog's loop from within the turn, and no further step would ever run.
void roundTripToServer() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (c) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Offscreen, a window shown is active and focused at once. On an X server activation and focus come
// back as events, a round trip or two later (after the window is mapped, then focused), so a step
// waits for the window system to answer for the last one and for the window it addresses to have
// the keyboard; after five seconds it goes on regardless, and its own expectations tell.
bool Runner::windowSystemCaughtUp() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return true;
    if (!synced_) {
        synced_ = true;
        catchUpDeadline_ = QDeadlineTimer(5000);
        roundTripToServer();
        return false;
    }
    QWindow *expected = windowToBeActive();
    bool waiting = expected && QGuiApplication::focusWindow() != expected &&
                   !QApplication::activePopupWidget() && !catchUpDeadline_.hasExpired();
    if (waiting) {
        roundTripToServer();
        return false;
    }
    synced_ = false;
    return true;
}

void Runner::runStep(const Step &step) {
    if (step.op == Op::ExpectExit)
        fail(step, Outcome::failure(
                       "the program to have ended with exit code " + std::to_string(step.number),
                       "it still runs and waits for input in " + describe(activeWindow())));
    if (step.op == Op::Menu) {
        // The item is chosen at the next idle turn, once the replayed click has opened the popup.
        Outcome o = openMenu(step.text);
        if (!o.ok) fail(step, o);
        phase_ = Phase::MenuItem;
        return;
    }
    // The index moves first: an action may run a nested loop whose idle turns go on with the steps.
    ++next_;
    lastWasExit = false;
    Outcome o = act(step);
    if (!o.ok) fail(step, o);
}

Outcome Runner::act(const Step &step) {
    switch (step.op) {
    case Op::Type: return typeInto(step.id, step.text);
    case Op::Paste: return pasteInto(step.id, step.text);
    case Op::Clear: return clearControl(step.id);
    case Op::Key: return pressKey(step.key);
    case Op::Click: return click(step.id, false);
    case Op::DoubleClick: return click(step.id, true);
    case Op::Close: return closeActive();
    case Op::SystemTime: setSystemTime(step.number); return Outcome::success();
    case Op::Screenshot: return screenshot(step.text);
    case Op::ExpectText: return expectText(step.id, step.text);
    case Op::ExpectTextMatch: return expectTextMatch(step.id, step.text);
    case Op::ExpectChecked: return expectCheck(step.id, true);
    case Op::ExpectUnchecked: return expectCheck(step.id, false);
    case Op::ExpectFocus: return expectFocus(step.id);
    case Op::ExpectDialog: return expectDialog(int(step.number));
    case Op::ExpectPanel: return expectPanel();
    case Op::ExpectMessage: return expectMessage(step.text, step.caption, step.icon);
    case Op::Menu:
    case Op::ExpectExit: break;  // handled by runStep
    }
    return Outcome::success();
}

int Runner::verdict(int exitCode) {
    const uint32_t code = uint32_t(exitCode);
    if (phase_ == Phase::MenuItem) {
        const Step &step = steps_[next_];
        fail(step,
             Outcome::failure("the popup of menu " + scenario::quote(step.text) + " to open",
                              "the program ended with exit code " + std::to_string(exitCode)));
    }
    for (; next_ < steps_.size(); ++next_) {
        const Step &step = steps_[next_];
        watchdog_.progress(where(step));
        if (step.op != Op::ExpectExit)
            fail(step, Outcome::failure("the program to be running for this step",
                                        "it had ended with exit code " + std::to_string(exitCode)));
        if (code != uint32_t(step.number))
            fail(step, Outcome::failure("exit code " + std::to_string(step.number),
                                        "exit code " + std::to_string(exitCode)));
        lastWasExit = true;
    }
    // A run that did not say how the program ends expects the normal end.
    if (!lastWasExit && exitCode != 0) {
        std::string how = phase_ == Phase::Closing ? " (after its main window's close box)" : "";
        failAndExit(afterLastStep(), "exit code 0" + how, "exit code " + std::to_string(exitCode));
    }
    std::printf("%s: %zu step%s held\n", file_.c_str(), steps_.size(),
                steps_.size() == 1 ? "" : "s");
    return 0;
}

void applySetup(const scenario::Setup &setup) {
    for (const scenario::HiddenResource &r : setup.hiddenResources) w32::hideResource(r.type, r.id);
    if (setup.screen || setup.workArea || setup.workAreaFails) {
        std::optional<QRect> screen, work;
        if (setup.screen) screen = QRect(0, 0, setup.screen->first, setup.screen->second);
        if (setup.workArea) {
            const std::vector<int> &a = *setup.workArea;
            work = QRect(a[0], a[1], a[2] - a[0], a[3] - a[1]);
        }
        w32::setScreenOverride(screen, work, setup.workAreaFails);
    }
}

}  // namespace

int runScenario(const std::string &fileName, const scenario::Scenario &scenario, int argc,
                char **argv, const RunOptions &options) {
    applySetup(scenario.setup);
    Runner runner(fileName, scenario, options);
    w32::setIdleHook([&runner] { runner.idle(); });
    int exitCode = w32::runProgram(argc, argv);
    w32::setIdleHook({});
    return runner.verdict(exitCode);
}

}  // namespace automation
