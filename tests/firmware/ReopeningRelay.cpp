/*
 * Passes bytes both ways between a pseudo-terminal, which the host reaches through a symbolic
 * link, and the board's port, and once closes and reopens the board's port in mid-session. The
 * constructor prepares the master and starts the thread; from then on Run owns the board's
 * descriptor and the line count until the destructor has joined the thread. A negative descriptor
 * means a closed port, and the loop opens it again when the host's end is open and the closed time
 * is over.
 */
#include "ReopeningRelay.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

// Raw mode keeps the terminal layer from echoing, buffering by line or translating the bytes
// passed through.
void MakeRaw(int fd) {
    termios attributes{};
    if (::tcgetattr(fd, &attributes) != 0) return;
    ::cfmakeraw(&attributes);
    ::tcsetattr(fd, TCSANOW, &attributes);
}

void WriteAll(int fd, const char* bytes, ssize_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, bytes, static_cast<size_t>(count));
        if (n <= 0) return;
        bytes += n;
        count -= n;
    }
}

}  // namespace

ReopeningRelay::ReopeningRelay(const std::string& boardPort, const std::string& link, int reopenAfterLines)
    : boardPort_(boardPort), link_(link), reopenAfterLines_(reopenAfterLines) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
        return;
    }
    // Opened once and closed: the master shows a hang-up until the host opens it.
    int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave >= 0) {
        MakeRaw(slave);
        ::close(slave);
    }
    ::unlink(link_.c_str());
    if (::symlink(name, link_.c_str()) != 0) {
        ::close(master_);
        master_ = -1;
        return;
    }
    // Started last, so the thread sees a finished master_ and a failed set-up leaves no thread to
    // join.
    thread_ = std::thread(&ReopeningRelay::Run, this);
}

ReopeningRelay::~ReopeningRelay() {
    // The join must come before the closing, since Run still uses both descriptors; its poll wakes
    // after at most 50 ms to see the flag.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    CloseBoard();
    if (master_ >= 0) ::close(master_);
    ::unlink(link_.c_str());
}

void ReopeningRelay::OpenBoard() {
    board_ = ::open(boardPort_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (board_ >= 0) MakeRaw(board_);
}

void ReopeningRelay::CloseBoard() {
    if (board_ >= 0) ::close(board_);
    board_ = -1;
}

void ReopeningRelay::Run() {
    char buffer[4096];
    while (!stopping_) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {board_, POLLIN, 0}};
        if (::poll(fds, board_ >= 0 ? 2 : 1, 50) < 0) continue;
        bool hostOpen = !(fds[0].revents & POLLHUP);
        if (hostOpen && board_ < 0) {
            if (std::chrono::steady_clock::now() < closedUntil_) {
                // The board's line is down: what the host sends is lost.
                if (fds[0].revents & POLLIN) (void)!::read(master_, buffer, sizeof buffer);
                continue;
            }
            OpenBoard();
            continue;
        }
        if (!hostOpen) {
            CloseBoard();
            ::usleep(20000);  // the hang-up stays until the host opens its end again
            continue;
        }
        if (fds[1].revents & POLLIN) {
            ssize_t n = ::read(board_, buffer, sizeof buffer);
            if (n > 0) WriteAll(master_, buffer, n);
        }
        if (fds[0].revents & POLLIN) {
            ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) continue;
            WriteAll(board_, buffer, n);
            // Counted after forwarding, so the line that reaches the limit still gets to the
            // board. With a limit of 3, a read that holds the third and fourth line ends passes
            // both on before the port closes.
            hostLines_ += static_cast<int>(std::count(buffer, buffer + n, '\n'));
            if (!reopened_ && hostLines_ >= reopenAfterLines_) {
                reopened_ = true;
                CloseBoard();
                // Long enough for the runner to see the port closed.
                closedUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            }
        }
    }
}
