/*
 * Runs the Python relay as a LinkedProcess.
 */
#include "NoiseRelay.h"

// to_string writes six decimals, so a rate of 0.02 is passed as 0.020000.
NoiseRelay::NoiseRelay(const std::string& firmwarePort, const std::string& link, double rate, int seed,
                       const std::string& logFile)
    : process_("/usr/bin/python3",
               {std::string(VEXILO_FIRMWARE_DIR) + "/noise-relay.py", firmwarePort, link, "--rate", std::to_string(rate),
                "--seed", std::to_string(seed), "--log", logFile},
               link) {}
