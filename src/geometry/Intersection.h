#pragma once

#include <optional>

#include "geometry/Vector2f.h"

// Where two 2-D segments meet: no point, one point, or the two ends of a
// collinear overlap.
struct SegmentIntersection {
    int count = 0;
    Vector2f points[2];
};

// Segment P0->P1 against segment Q0->Q1.
SegmentIntersection IntersectSegments(const Vector2f& p0, const Vector2f& p1,
                                      const Vector2f& q0, const Vector2f& q1);

// A scan line's crossing of an edge: the point and its distance d from the
// line's start.
struct ScanLineHit {
    Vector2f point;
    float d = 0;
};

// Line P1->P2 against edge S0->S1.  Ends of the line within 0.01 of an end of
// the edge snap to that line end; a collinear overlap is no hit.
std::optional<ScanLineHit> IntersectScanLine(const Vector2f& p1, const Vector2f& p2,
                                             const Vector2f& s0, const Vector2f& s1);
