#pragma once

#include "geometry/Triangle.h"

// The unit normal of the corners taken counter-clockwise (A, B, C); (0, 0, 0)
// for a degenerate facet.
Vector3f CornerNormal(const Triangle& triangle);

// A stored normal that is zero, not finite, or does not point to the side
// the corners face (its dot product with the corners' normal is not
// positive) is replaced by the corners' normal; any other stored normal is
// kept as written.  A degenerate facet keeps what it has.
void RepairStoredNormal(Triangle& triangle);
