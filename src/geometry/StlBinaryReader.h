#pragma once

#include <string>
#include <vector>

#include "geometry/StlReadReport.h"
#include "geometry/Triangle.h"

// Reads the binary form of STL, appending one triangle per facet record with
// the normal recomputed from the corners.  A file whose size does not fit
// its announced facet count (84 + 50 bytes per facet, then only zero bytes)
// is refused, and so is a file that is not a regular file.  Facets with a
// non-finite corner coordinate are left out and counted.  Running out of
// memory for the facets refuses the file, saying so; a read error while
// reading the records refuses it too, with the diagnostic "Exception
// opening/reading file" and a line end.  Either way no facet of the file is kept.
// False when the file cannot be opened or is refused; the report, when
// given, says why.
bool ReadStlBinary(const std::string& fileName, std::vector<Triangle>& triangles, StlReadReport* report = nullptr);
