#pragma once

#include <string>
#include <vector>

#include "geometry/StlReadReport.h"
#include "geometry/Triangle.h"

// Reads the text form of STL into triangles (corners in file order, normals
// as written unless they contradict the corners).  Tolerated: a UTF-8 byte
// order mark, blank and comment lines anywhere, a missing "solid" line,
// CR LF line ends, zero bytes and blanks after the last line, a missing
// end-of-facet line, and decimal commas on a number line that holds no
// point ("vertex 1,5 2 0,25").  Facets with a non-finite corner coordinate
// are left out and counted.  False when the file cannot be opened or is
// refused; the report, when given, says why, naming the line.  An
// unrecognized word also gives the report the reader's fatal error message
// as its diagnostic.  Triangles are only appended on success.
bool ReadStlText(const std::string& fileName, std::vector<Triangle>& triangles, StlReadReport* report = nullptr);
