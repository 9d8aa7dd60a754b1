#pragma once

#include <string>

#include "LinkedProcess.h"

// A real printer firmware running on a simulated board, its serial port a
// pseudo-terminal linked at a path of its own; the board is reset whenever
// a host opens the port, as an Arduino's is.  Stopped when the object goes.
class MarlinRunner {
public:
    // elf: a firmware image of the firmware folder; fast: as fast as the
    // simulation runs rather than in step with the wall clock.
    MarlinRunner(const std::string& elf, const std::string& link, bool fast);

    // Whether the port appeared within a few seconds.
    bool Ready() const { return process_.Ready(); }
    const std::string& Port() const { return process_.Link(); }

private:
    LinkedProcess process_;
};

// The firmware image built for the baud rate, in the firmware folder.
std::string FirmwareImage(int baud);
