#pragma once

#include <cstddef>
#include <vector>

#include "slicer/CuttingPlane.h"

// What closing the open chains of a cut did.  Every open chain (a run of
// cut lines that does not come back to where it began) either ends up in a
// closed outline or is left out.
struct ChainClosing {
    size_t closed = 0;
    size_t dropped = 0;
    double length = 0;         // of all the cut's lines
    double droppedLength = 0;  // of the lines of the chains left out
};

// Links a cut whose lines do not close into outlines by themselves.  Cut
// points within kWeldDistance are one point, and every line is walked once
// into chains (CutChains.h).  The ends of the open chains are then paired
// nearest first, a chain's own two ends among the pairs: two ends are
// joined by a straight segment when they lie within lineWidth, or when the
// run of chains they make (closed, when they are its two ends) spans all
// its gaps with at most kChordShare of its lines' length.  Closed runs are
// appended to polygons, in the direction most of their lines run, or by
// their nesting (NestingOrientation.h) where their lines do not agree on
// one; runs still open are left out.
ChainClosing CloseOpenChains(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices, float lineWidth,
                             std::vector<Polygon>& polygons);

constexpr float kWeldDistance = 1e-4f;
constexpr double kChordShare = 0.4;
