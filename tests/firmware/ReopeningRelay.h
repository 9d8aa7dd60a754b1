#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// A relay between a host and a simulated board's port that opens the board's
// port anew once the host has sent a given number of lines.  The board's
// runner resets the board whenever its port is opened, so this is a reset
// in the middle of whatever the host was doing.  The host's port is a
// pseudo-terminal linked at a path of its own; the board's port is opened
// when the host opens its end and closed when the host closes it.
class ReopeningRelay {
public:
    ReopeningRelay(const std::string& boardPort, const std::string& link, int reopenAfterLines);
    ~ReopeningRelay();
    ReopeningRelay(const ReopeningRelay&) = delete;
    ReopeningRelay& operator=(const ReopeningRelay&) = delete;

    bool Ready() const { return master_ >= 0; }
    const std::string& Port() const { return link_; }
    // Whether the board's port was opened anew.
    bool Reopened() const { return reopened_; }

private:
    void Run();
    void OpenBoard();
    void CloseBoard();

    std::string boardPort_;
    std::string link_;
    int reopenAfterLines_;
    int master_ = -1;
    int board_ = -1;
    int hostLines_ = 0;
    std::chrono::steady_clock::time_point closedUntil_{};
    std::atomic<bool> reopened_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
