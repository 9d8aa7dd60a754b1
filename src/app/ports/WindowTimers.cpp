/*
 * Runs an action once after a delay, passing one heap object from After through the timeout to
 * RunPending, which frees it.
 */
#include "app/ports/WindowTimers.h"

#include <FL/Fl.H>

#include <memory>

namespace {

struct Pending {
    double seconds;
    std::function<void()> action;
};

void RunPending(void* data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    pending->action();
}

void ArmOnUiThread(void* data) {
    auto* pending = static_cast<Pending*>(data);
    // For another thread's request, the delay starts here, not at the call to After.
    Fl::add_timeout(pending->seconds, RunPending, pending);
}

}  // namespace

void WindowTimers::After(double seconds, std::function<void()> action) {
    auto* pending = new Pending{seconds, std::move(action)};
    if (std::this_thread::get_id() == uiThread_)
        ArmOnUiThread(pending);
    else
        Fl::awake(ArmOnUiThread, pending);
}
