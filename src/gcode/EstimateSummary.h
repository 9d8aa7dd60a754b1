#pragma once

#include <string>

#include "gcode/PrintEstimate.h"

// The estimate in one line, as the command line and the window show it:
// "estimate: 1 h 02 min, 4.21 m of filament (12.6 g), 50 layers, X 10–30
// Y 10–30 Z 0.2–20 mm".  Times under an hour read "12 min 05 s", under a
// minute "45 s"; extents are rounded to 0.1 mm.
std::string DescribeEstimate(const PrintEstimate& estimate);

// The time alone, in the same form.
std::string DescribeDuration(double seconds);
