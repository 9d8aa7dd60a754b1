#pragma once

#include <string>

#include "ports/TemperatureReading.h"

// What the status line along the bottom of the window tells.
struct StatusLineState {
    bool connected = false;
    bool connecting = false;
    std::string port;
    TemperatureReading temperatures;  // the newest reading
    bool printing = false;
    int linesSent = 0;
    int lines = 0;
    std::string lastMessage;  // the printer's last news: an echo, an error, a connection attempt
};

// "Connected to /dev/ttyUSB0 | Nozzle 205.0 / 210.0 °C | Bed 60.0 °C |
// Printing line 12 of 400 (3 %) | echo:busy: processing": the connection
// always, the rest when there is something to tell.
std::string StatusLineText(const StatusLineState& state);
