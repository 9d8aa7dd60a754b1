#pragma once

#include <cstdint>
#include <vector>

#include "slicer/CuttingPlane.h"

// Straightforward forms of the linking steps, written the way the steps read:
// every vertex compared with every other one, every step of a walk searching
// the whole line list.  The fast forms must give exactly their results.

std::vector<int32_t> FindNearestVerticesByScan(const std::vector<Vector2f>& vertices);

bool TraceOutlinesBySearch(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices,
                           std::vector<Polygon>& polygons);

// Removes each nearly straight point from the list and tests the same
// position again.
void RemoveCollinearPointsByErasing(std::vector<Polygon>& polygons, float tolerance);

// LinkOutlines up to the collinear clean-up, built from the two above and
// the shared merge step; no shrinking.
bool LinkOutlinesByReference(CuttingPlane& plane);
