#pragma once

#include <string>

#include "LinkedProcess.h"

// The firmware folder's line-noise relay between a host and a simulated
// board: it flips one random bit in the given share of the lines the host
// sends (replies pass unchanged) and logs every change.  Stopped when the
// object goes.
class NoiseRelay {
public:
    NoiseRelay(const std::string& firmwarePort, const std::string& link, double rate, int seed,
               const std::string& logFile);

    // Whether the host's port appeared within a few seconds.
    bool Ready() const { return process_.Ready(); }
    const std::string& Port() const { return process_.Link(); }

private:
    LinkedProcess process_;
};
