#pragma once

#include <cstddef>
#include <string>

#include "printer/PrintTimes.h"  // FormatDuration

// "Converting: layer 12 of 57, 21 %"; without a total (0) only the layer.
std::string ConversionProgressText(const std::string& label, int layer, std::size_t layers);

// "Printing: 1200 / 5000 lines, 24 %, 1:12 elapsed, 3:48 left", the time
// left when it can be told.
std::string PrintProgressText(const PrintTimes& times);
// The same for a job without an estimate: the time left as the time so far
// at the pace so far; none before the first line is done.
std::string PrintProgressText(std::size_t done, std::size_t total, double elapsedSeconds);
