#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A one-shot timer on a thread of its own that runs one fixed action when
// its deadline passes.  Arming again moves the deadline.  The action runs
// without the timer's lock held, so it may arm the timer again.
class WatchTimer {
public:
    using Clock = std::chrono::steady_clock;

    explicit WatchTimer(std::function<void()> action);
    ~WatchTimer();
    WatchTimer(const WatchTimer&) = delete;
    WatchTimer& operator=(const WatchTimer&) = delete;

    void ArmAt(Clock::time_point deadline);
    void Cancel();

private:
    void Run();

    std::function<void()> action_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    bool stopping_ = false;
    Clock::time_point deadline_;
    std::thread thread_;
};
