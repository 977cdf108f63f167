// A watchdog for runs that act inside the program's message loops: when no progress has been
// reported for too long, it calls its hang handler on its own thread, which reports and ends the
// process (the program's thread is stuck and cannot be asked to do anything).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace automation {

class Watchdog {
public:
    // `onHang` gets the last `where` reported and the limit; it must not return.
    using HangHandler = std::function<void(const std::string &where, int seconds)>;
    Watchdog(std::string where, int seconds, HangHandler onHang);
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // Restarts the clock; `where` is what a hang report names as the last thing done.
    void progress(std::string where);

private:
    using Clock = std::chrono::steady_clock;
    void watch();

    std::chrono::seconds limit_;
    HangHandler onHang_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    Clock::time_point last_;
    std::string where_;
    std::thread thread_;
};

}  // namespace automation
