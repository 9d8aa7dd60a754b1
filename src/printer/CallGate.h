#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>

// Something that threads call through while another thread may replace it
// (a view, a callback): Replace returns only once no call through the old
// target is under way, so that its owner may go right after.  The lock is
// not held during a call, since a call may wait for the replacing thread
// (a window's toolkit lock).
template <typename Target>
class CallGate {
public:
    // How the replacing thread waits when it must go on with its own work
    // meanwhile (a window's event loop): the loop runs until done() or the
    // time is up.  Unset: a plain blocking wait.
    using WaitLoop = std::function<void(int milliseconds, const std::function<bool()>& done)>;

    // Runs use(target) unless none is set; false then.
    template <typename Use>
    bool With(Use&& use) {
        Target target;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!target_) return false;
            target = target_;
            ++calls_;
        }
        Leave leave{*this};
        use(target);
        return true;
    }

    void Replace(Target target, const WaitLoop& waitLoop) {
        std::unique_lock<std::mutex> lock(mutex_);
        target_ = std::move(target);
        if (!waitLoop) {
            idle_.wait(lock, [this] { return calls_ == 0; });
            return;
        }
        lock.unlock();
        auto idle = [this] {
            std::lock_guard<std::mutex> guard(mutex_);
            return calls_ == 0;
        };
        while (!idle()) waitLoop(100, idle);
    }

private:
    struct Leave {
        CallGate& gate;
        ~Leave() {
            {
                std::lock_guard<std::mutex> lock(gate.mutex_);
                --gate.calls_;
            }
            gate.idle_.notify_all();
        }
    };

    std::mutex mutex_;
    std::condition_variable idle_;
    Target target_{};
    int calls_ = 0;
};
