#pragma once

#include <vector>

#include "slicer/PolygonClipper.h"

// A layer's infill region split into what is filled solid and what sparse.
struct SolidSplit {
    Region solid;
    Region sparse;
};

// The part of infillRegion that lies within B layers above a surface facing
// down or within T layers below a surface facing up is solid: sparse is
// where every one of the neighbouring layers' outlines covers it, solid the
// rest.  outlinesBelow holds the closed outlines of the B layers directly
// below (nearest first), outlinesAbove those of the T layers directly
// above; a layer the model does not reach (below its first layer or above
// its last) is nullptr or an empty region, both meaning no material, so the
// first B and last T layers come out solid.  With no neighbours at all
// (B = T = 0) everything is sparse.
SolidSplit SplitSolid(const Region& infillRegion, const std::vector<const Region*>& outlinesBelow,
                      const std::vector<const Region*>& outlinesAbove);
