#pragma once

#include <functional>
#include <thread>

#include "ports/Timers.h"

// Timers as toolkit timeouts on the user-interface thread; armed from
// another thread, they are handed over with Fl::awake.
class WindowTimers : public Timers {
public:
    WindowTimers() : uiThread_(std::this_thread::get_id()) {}
    void After(double seconds, std::function<void()> action) override;

private:
    std::thread::id uiThread_;
};
