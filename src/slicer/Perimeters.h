#pragma once

#include <vector>

#include "slicer/PolygonClipper.h"

// The perimeter loops of one layer and what they leave for the infill.
struct Perimeters {
    // Bead centre lines, ring by ring from the outline inwards (all loops of
    // one ring, in the order of the adapter, before the next ring); outer
    // boundaries clockwise, holes counter-clockwise.
    std::vector<Polygon> loops;
    // Where infill beads go: from the innermost beads' inner edge, s / 2
    // inside their centre lines.
    Region inside;
};

// Up to count rings of beads of width w and height h inside the outlines:
// ring k lies w / 2 + k * s inside them, s = BeadSpacing(w, h), and inside
// lies w / 2 + (count - 1 / 2) * s inside them, at the innermost beads'
// inner edge.  Where the part is too thin for a
// ring, that ring is absent, and so are the rings and the infill inside
// it.  A count of 0 gives no loops and the infill w / 2 inside the outlines.
Perimeters MakePerimeters(const Region& outlines, float w, float h, int count);
