// The watchdog's thread: it wakes four times a second and compares the time of the last progress.
#include "watchdog.h"

namespace automation {

Watchdog::Watchdog(std::string where, int seconds, HangHandler onHang)
    : limit_(seconds), onHang_(std::move(onHang)), last_(Clock::now()), where_(std::move(where)) {
    thread_ = std::thread([this] { watch(); });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Watchdog::progress(std::string where) {
    std::lock_guard lock(mutex_);
    last_ = Clock::now();
    where_ = std::move(where);
}

void Watchdog::watch() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, std::chrono::milliseconds(250));
        if (stop_) return;
        if (Clock::now() - last_ > limit_) onHang_(where_, int(limit_.count()));
    }
}

}  // namespace automation
