#pragma once

#include <string>

// The numbered line as the firmware receives it, worked out here on its own:
// "N" + number + " " + command + " *" + exclusive-or of what comes before "*".
std::string WireLine(const std::string& command, int number);
