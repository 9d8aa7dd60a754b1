#pragma once

#include <cstdint>
#include <vector>

#include "slicer/CuttingPlane.h"

// Straightforward forms of the linking steps, written the way the steps read:
// every vertex compared with every other one, every step of a walk searching
// the whole line list.  The fast forms must give exactly their results.

std::vector<int32_t> FindNearestVerticesByScan(const std::vector<Vector2f>& vertices);

// Every step takes the first unused line in the list at the walk's point
// (with followDirection, one that starts there first, and an outline that
// runs against more of its lines' length than along is turned round).
bool TraceOutlinesBySearch(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices,
                           std::vector<Polygon>& polygons, bool followDirection = false);

// Removes each nearly straight point from the list and tests the same
// position again.
void RemoveCollinearPointsByErasing(std::vector<Polygon>& polygons, float tolerance);

// LinkOutlines up to the collinear clean-up, built from the trace above
// and the shared weld, chain-closing and orientation steps; no shrinking.
bool LinkOutlinesByReference(CuttingPlane& plane, float lineWidth);
