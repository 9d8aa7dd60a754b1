#pragma once

#include <cstdint>
#include <vector>

#include "slicer/CuttingPlane.h"

// A run of cut lines, end to end: its points (vertex numbers, every one the
// first of the vertices welded into it), in the order walked.  A closed
// chain comes back to its first point, which it holds once (so a closed
// chain of fewer than three points encloses nothing).
struct CutChain {
    std::vector<int32_t> points;
    double length = 0;
    // The length walked along the lines' own direction less that walked
    // against it: positive when the chain runs as its lines do.
    double forward = 0;
    bool closed = false;
};

// Welds the vertices that lie within weldDistance of each other (through
// chains of such neighbours) and walks every line of nonzero length exactly
// once: first from the points that end an odd number of lines, which gives
// the open chains, then round what is left, which gives closed ones.  At a
// point a walk goes on along an unused line leaving it in its own direction
// first.  Lines with a corner that is not finite are left out.
std::vector<CutChain> WalkCutChains(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices,
                                    float weldDistance);
