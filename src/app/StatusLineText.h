#pragma once

#include <optional>
#include <string>

#include "ports/TemperatureReading.h"
#include "printer/PrintTimes.h"

// What the status line along the bottom of the window tells.
struct StatusLineState {
    bool connected = false;
    bool connecting = false;
    std::string port;
    TemperatureReading temperatures;  // the newest reading
    bool printing = false;  // a job runs or is paused
    bool paused = false;
    int linesDone = 0;  // taken by the printer
    int lines = 0;
    std::optional<double> elapsed, left;  // seconds, when known
    std::string lastMessage;  // the printer's last news: an echo, an error, a connection attempt
};

// "Connected to /dev/ttyUSB0 | Nozzle 205.0 / 210.0 °C | Bed 60.0 °C |
// Printing line 12 of 400 (3 %), 0:10 elapsed, 5:20 left | echo:busy:
// processing": the connection always, the rest when there is something to
// tell.
std::string StatusLineText(const StatusLineState& state);

// The job's part of the status line from its times: while it prints or is paused.
void SetJob(StatusLineState& state, const std::optional<PrintTimes>& times);

// The job in words, as the "Print" page tells it: "Printing line 1200 of
// 5000 (24 %), 1:12 elapsed, 3:48 left", "Paused at line ...", "Stopped at
// line ..." (no time left: it does not go on by itself), "Print done: 5000
// lines in 1:12:05"; empty before the first print.
std::string PrintJobText(const std::optional<PrintTimes>& times);
