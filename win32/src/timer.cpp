// Window timers and WM_TIMER. As on Windows, WM_TIMER ranks below every posted and input message:
// a timer that came due is one message however many intervals have passed, and the queue hands it
// out only when nothing else is waiting, so a button's release queued behind its press always
// arrives before the press's timer.
#include "window.h"
#include "win32_values.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace w32 {
namespace {

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    QPointer<QTimer> clock;
    bool due = false;
};

std::vector<Timer> &timers() {
    static std::vector<Timer> list;
    return list;
}

void markDue(HWND hwnd, UINT_PTR id) {
    for (Timer &t : timers())
        if (t.hwnd == hwnd && t.id == id) t.due = true;
}

// Stops and forgets the timers that `match` picks.
template <class Match>
void removeTimers(Match match) {
    auto &list = timers();
    auto kept =
        std::stable_partition(list.begin(), list.end(), [&](const Timer &t) { return !match(t); });
    for (auto it = kept; it != list.end(); ++it) delete it->clock.data();
    list.erase(kept, list.end());
}

}  // namespace

void setTimer(HWND hwnd, UINT_PTR id, int milliseconds) {
    milliseconds = std::max(milliseconds, 1);
    for (Timer &t : timers()) {
        if (t.hwnd != hwnd || t.id != id || !t.clock) continue;
        t.due = false;
        t.clock->start(milliseconds);
        return;
    }
    // Owned by the application, so that a timer still running at exit goes with it.
    auto *clock = new QTimer(QCoreApplication::instance());
    QObject::connect(clock, &QTimer::timeout, [hwnd, id] { markDue(hwnd, id); });
    clock->start(milliseconds);
    timers().push_back(Timer{hwnd, id, clock});
}

void killTimer(HWND hwnd, UINT_PTR id) {
    removeTimers([&](const Timer &t) { return t.hwnd == hwnd && t.id == id; });
}

void killTimersOf(HWND hwnd) {
    removeTimers([&](const Timer &t) { return t.hwnd == hwnd; });
}

bool takeTimerMessage(MSG *out) {
    for (Timer &t : timers()) {
        if (!t.due) continue;
        t.due = false;
        *out = MSG{t.hwnd, WM_TIMER, t.id, 0, 0, {0, 0}};
        return true;
    }
    return false;
}

}  // namespace w32
