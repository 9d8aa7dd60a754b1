#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// One-shot timers of the user-interface thread (the 5-second connect
// timeout, the temperature poll).  The window runs them as toolkit
// timeouts; headless front ends run a TimerQueue on their own loop.
class Timers {
public:
    virtual ~Timers() = default;
    // Runs action once, on the user-interface thread, after the given time.
    // Callable from any thread.
    virtual void After(double seconds, std::function<void()> action) = 0;
};

// Timers for a loop of one's own: After may be called from any thread, the
// loop calls RunDue now and then, and the due actions run on the loop's thread.
class TimerQueue : public Timers {
public:
    using Clock = std::chrono::steady_clock;

    void After(double seconds, std::function<void()> action) override {
        auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.emplace_back(due, std::move(action));
    }

    // Runs every action due at the given time (the present by default), in
    // the order they fall due.  Actions may arm new timers.  Returns how many ran.
    int RunDue(Clock::time_point now = Clock::now()) {
        int ran = 0;
        for (;;) {
            std::function<void()> action;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto earliest = pending_.end();
                for (auto it = pending_.begin(); it != pending_.end(); ++it)
                    if (it->first <= now && (earliest == pending_.end() || it->first < earliest->first))
                        earliest = it;
                if (earliest == pending_.end()) return ran;
                action = std::move(earliest->second);
                pending_.erase(earliest);
            }
            action();
            ++ran;
        }
    }

    std::size_t PendingCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return pending_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Clock::time_point, std::function<void()>>> pending_;
};
