#pragma once

#include <sys/types.h>

#include <string>

// A real printer firmware running on a simulated board, its serial port a
// pseudo-terminal linked at a path of its own; the board is reset whenever
// a host opens the port, as an Arduino's is.  Stopped when the object goes.
class MarlinRunner {
public:
    // elf: a firmware image of the firmware folder; fast: as fast as the
    // simulation runs rather than in step with the wall clock.
    MarlinRunner(const std::string& elf, const std::string& link, bool fast);
    ~MarlinRunner();
    MarlinRunner(const MarlinRunner&) = delete;
    MarlinRunner& operator=(const MarlinRunner&) = delete;

    // Whether the port appeared within a few seconds.
    bool Ready() const { return ready_; }
    const std::string& Port() const { return link_; }

private:
    std::string link_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// The firmware image built for the baud rate, in the firmware folder.
std::string FirmwareImage(int baud);
