#include "NoiseRelay.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

NoiseRelay::NoiseRelay(const std::string& firmwarePort, const std::string& link, double rate, int seed,
                       const std::string& logFile)
    : link_(link) {
    std::string script = std::string(VEXILO_FIRMWARE_DIR) + "/noise-relay.py";
    std::string rateText = std::to_string(rate);
    std::string seedText = std::to_string(seed);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::execl("/usr/bin/python3", "python3", script.c_str(), firmwarePort.c_str(), link.c_str(), "--rate",
                rateText.c_str(), "--seed", seedText.c_str(), "--log", logFile.c_str(), nullptr);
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

NoiseRelay::~NoiseRelay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::unlink(link_.c_str());
}
