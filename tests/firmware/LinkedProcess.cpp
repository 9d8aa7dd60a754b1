/*
 * Starts the program with fork and execv, then looks for its link every 10 ms for at most ten
 * seconds; the destructor stops the program and waits for its end before it removes the link.
 */
#include "LinkedProcess.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

LinkedProcess::LinkedProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& link)
    : link_(link) {
    // Built before the fork, so the child has only execv left to call.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    struct stat info;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::lstat(link.c_str(), &info) == 0) {
            ready_ = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

LinkedProcess::~LinkedProcess() {
    // After a failed fork pid_ is -1, and kill would signal every process it may.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::unlink(link_.c_str());
}
