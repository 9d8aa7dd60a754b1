#pragma once

#include <sys/types.h>

#include <string>

// The firmware folder's line-noise relay between a host and a simulated
// board: it flips one random bit in the given share of the lines the host
// sends (replies pass unchanged) and logs every change.  Stopped when the
// object goes.
class NoiseRelay {
public:
    NoiseRelay(const std::string& firmwarePort, const std::string& link, double rate, int seed,
               const std::string& logFile);
    ~NoiseRelay();
    NoiseRelay(const NoiseRelay&) = delete;
    NoiseRelay& operator=(const NoiseRelay&) = delete;

    // Whether the host's port appeared within a few seconds.
    bool Ready() const { return ready_; }
    const std::string& Port() const { return link_; }

private:
    std::string link_;
    pid_t pid_ = -1;
    bool ready_ = false;
};
