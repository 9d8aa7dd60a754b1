#pragma once

#include <string>
#include <vector>

#include "geometry/Triangle.h"

// Reads the binary form of STL, appending one triangle per facet record with
// the normal recomputed from the corners.  Reading stops at the end of the
// data when the file holds fewer records than it announces.  A failure while
// reading (no memory, a read error) writes "Exception opening/reading file"
// to standard output and keeps what was read.  False only when the file
// cannot be opened or is shorter than its 84-byte header and count.
bool ReadStlBinary(const std::string& fileName, std::vector<Triangle>& triangles);
