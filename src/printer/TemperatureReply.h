#pragma once

#include <string>

#include "ports/TemperatureReading.h"

// The temperatures of a firmware's report line, in the forms firmwares send:
// "ok T:201.3 /205.0 B:60.1 /60.0 @:127 B@:0" (Marlin, also with T0:, T1:
// after it), "T:201.3 E:0 W:?" while a heater waits, "T:20.5 B:60",
// "T:201.3/205.0 B:60.1/60.0".  "T:" and "B:" count only at the start of a
// word; a target is the number after a "/" that follows the value.  What
// cannot be read as a number, or lies outside -273.15 to 1500 °C, is left
// out; a line with nothing readable gives an empty reading.
TemperatureReading ReadTemperatures(const std::string& line);
