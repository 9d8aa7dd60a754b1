#pragma once

#include <vector>

#include "slicer/CuttingPlane.h"

// Turns every outline marked in `untold` (whose lines do not tell its
// direction) by how deep it lies among all the outlines: one inside an even
// number of others is an outer boundary and runs clockwise, one inside an
// odd number is a hole and runs counter-clockwise.  The others keep their
// direction, unless one runs counter-clockwise inside no other outline: a
// hole in nothing means facets that face inward, and then every outline
// is turned by its nesting.
void OrientByNesting(std::vector<Polygon>& polygons, const std::vector<bool>& untold);
