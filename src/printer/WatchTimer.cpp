/*
 * One worker thread loops over armed_, deadline_ and stopping_, which callers change under mutex_;
 * after every wake it checks them afresh, so spurious wakes and moved deadlines need no special
 * handling.
 */
#include "printer/WatchTimer.h"

#include <utility>

// thread_ is declared last, so the mutex and flags exist before Run uses them.
WatchTimer::WatchTimer(std::function<void()> action)
    : action_(std::move(action)), thread_([this] { Run(); }) {}

WatchTimer::~WatchTimer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void WatchTimer::ArmAt(Clock::time_point deadline) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_ = true;
        deadline_ = deadline;
    }
    changed_.notify_all();
}

// Needs no notify: a worker waiting for the old deadline wakes then, finds armed_ false and waits
// on.
void WatchTimer::Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = false;
}

void WatchTimer::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (!armed_) {
            changed_.wait(lock);
            continue;
        }
        if (Clock::now() < deadline_) {
            changed_.wait_until(lock, deadline_);
            continue;
        }
        // Disarmed before the action runs, so an ArmAt made during the action is not lost.
        armed_ = false;
        lock.unlock();
        action_();
        lock.lock();
    }
}
