/*
 * Retire queues ports under the mutex, and one worker closes and destroys them in order with the
 * mutex released.
 */
#include "printer/PortCloser.h"

#include <exception>

// The thread starts last because thread_ is declared last, after the state Run uses.
PortCloser::PortCloser() : thread_([this] { Run(); }) {}

PortCloser::~PortCloser() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PortCloser::Retire(std::unique_ptr<AsyncSerial> port, ErrorHandler onError) {
    if (!port) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(Job{std::move(port), std::move(onError)});
    }
    // WaitIdle sleeps on the same condition, so notify_one could wake it instead of the worker.
    changed_.notify_all();
}

void PortCloser::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void PortCloser::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, nothing left
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set under the same lock as the pop, so WaitIdle cannot see an empty queue while this
        // port is still closing.
        busy_ = true;
        lock.unlock();
        std::string failure;
        try {
            job.port->Close();
        } catch (const std::exception& error) {
            failure = error.what();
        }
        job.port.reset();
        if (!failure.empty() && job.onError) job.onError(failure);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}
