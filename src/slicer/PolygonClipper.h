#pragma once

#include <vector>

#include "slicer/CuttingPlane.h"

// Boolean operations on polygons with holes.  A region is a list of
// contours read by the even-odd rule (overlapping contours cancel; the
// input hole flags and directions do not matter).
//
// Results follow the outline convention: outer boundaries run clockwise and
// holes counter-clockwise seen from above, with hole set on the holes.  Each
// outer boundary is followed by its holes, each hole by the regions inside
// it; siblings are ordered by their lowest-leftmost point, and every contour
// starts at its lowest-leftmost point.  Points are kept to 1e-6
// units; points that are not finite are dropped.
using Region = std::vector<Polygon>;

Region UniteRegions(const Region& a, const Region& b);
Region SubtractRegion(const Region& from, const Region& removed);
Region IntersectRegions(const Region& a, const Region& b);
// The region grown (delta > 0) or shrunk (delta < 0) by |delta|: every edge
// moves that far and corners stay mitred, but a corner whose mitre would
// reach more than 2 |delta| out (a sharp spike) is squared off |delta| out.
// Parts narrower than 2 |delta| vanish under shrinking.  A delta that is
// not a finite number gives an empty region; |delta| is held to 1e6.
Region OffsetRegion(const Region& region, float delta);
// The union of all regions, equal to uniting them one after the other.
Region UniteAll(const std::vector<Region>& regions);
// Where the contours, taken with their directions, wind clockwise around a
// point at least once: the material of outlines that keep it on their right,
// however the contours overlap themselves or each other.
Region MaterialOf(const Region& contours);
