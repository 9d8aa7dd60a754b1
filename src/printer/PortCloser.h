#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "printer/AsyncSerial.h"

// Closes and destroys serial ports on a thread of its own.  Closing waits for
// the port's thread, which may itself be waiting for the window's lock that
// the user-interface thread holds; handing the port over here keeps the
// user-interface thread from ever waiting for it.
class PortCloser {
public:
    using ErrorHandler = std::function<void(const std::string& message)>;

    PortCloser();
    // Closes every port still handed over, then ends the thread.
    ~PortCloser();
    PortCloser(const PortCloser&) = delete;
    PortCloser& operator=(const PortCloser&) = delete;

    // The port is closed soon; a failure of the close goes to onError (when
    // given) on the closing thread.
    void Retire(std::unique_ptr<AsyncSerial> port, ErrorHandler onError);
    // Returns once every port handed over so far is closed and destroyed.
    void WaitIdle();

private:
    struct Job {
        std::unique_ptr<AsyncSerial> port;
        ErrorHandler onError;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
