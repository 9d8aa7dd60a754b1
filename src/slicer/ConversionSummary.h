#pragma once

#include <string>
#include <vector>

#include "slicer/ConversionResult.h"

// What the conversion did to each file that the user should know before
// printing, one line each: layers that print nothing although the model
// reaches them, and the open outlines of a mesh with holes, closed or left
// out.  Empty when every file converted cleanly.
std::vector<std::string> ConversionSummary(const std::vector<ConversionResult::FileReport>& report);
