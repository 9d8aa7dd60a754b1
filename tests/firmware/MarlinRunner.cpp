#include "MarlinRunner.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

MarlinRunner::MarlinRunner(const std::string& elf, const std::string& link, bool fast) : link_(link) {
    pid_ = ::fork();
    if (pid_ == 0) {
        if (fast)
            ::execl(VEXILO_MARLIN_SIM, VEXILO_MARLIN_SIM, "-f", elf.c_str(), "-l", link.c_str(), "--fast", nullptr);
        else
            ::execl(VEXILO_MARLIN_SIM, VEXILO_MARLIN_SIM, "-f", elf.c_str(), "-l", link.c_str(), nullptr);
        ::_exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    struct stat info;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::stat(link.c_str(), &info) == 0) {
            ready_ = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

MarlinRunner::~MarlinRunner() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::unlink(link_.c_str());
}

std::string FirmwareImage(int baud) {
    return std::string(VEXILO_FIRMWARE_DIR) + "/marlin-1.1.9-ramps-" + std::to_string(baud) + ".elf";
}
