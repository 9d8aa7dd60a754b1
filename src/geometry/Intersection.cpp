/*
 * Finds where two segments meet, as no point, one point or the two ends of a shared stretch, and
 * builds the scan line test on top of that. Crossing segments are solved with cross products,
 * parallel ones by projecting one onto the other.
 */
#include "geometry/Intersection.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Compared with a cross product that is not normalised, so it scales with the segments' lengths as
// well as their angle.
const double kParallelLimit = 1e-8;
const double kSnapDistance = 0.01;

SegmentIntersection NoPoint() { return {}; }

SegmentIntersection OnePoint(const Vector2f& p) {
    SegmentIntersection result;
    result.count = 1;
    result.points[0] = p;
    return result;
}

// x within the segment's x range, or y within its y range when the segment
// is vertical; ends included.
bool WithinSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b) {
    // Checks one coordinate only, so the point must already be known to lie on the segment's line.
    if (a.x != b.x) return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x);
    return std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

SegmentIntersection IntersectParallel(const Vector2f& p0, const Vector2f& p1,
                                      const Vector2f& q0, const Vector2f& q1) {
    Vector2f u = p1 - p0, v = q1 - q0, w = p0 - q0;
    // Parallel but on different lines.
    if (Cross(u, w) != 0 || Cross(v, w) != 0) return NoPoint();
    float du = Dot(u, u), dv = Dot(v, v);
    // A segment of zero length passes the test above with any point on the other's line, so points
    // are handled before the divisions below.
    if (du == 0 && dv == 0) return p0 == q0 ? OnePoint(p0) : NoPoint();
    if (du == 0) return WithinSegment(p0, q0, q1) ? OnePoint(p0) : NoPoint();
    if (dv == 0) return WithinSegment(q0, p0, p1) ? OnePoint(q0) : NoPoint();

    Vector2f w2 = p1 - q0;
    // Where p0 and p1 lie along q, from 0 to 1. For q from x = 0 to 10 and p from 5 to 15 these
    // are 0.5 and 1.5; clamped to 1, the shared stretch runs from 5 to 10.
    float t0 = v.x != 0 ? w.x / v.x : w.y / v.y;
    float t1 = v.x != 0 ? w2.x / v.x : w2.y / v.y;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > 1 || t1 < 0) return NoPoint();
    t0 = std::max(t0, 0.0f);
    t1 = std::min(t1, 1.0f);
    if (t0 == t1) return OnePoint(q0 + v * t0);
    SegmentIntersection result;
    result.count = 2;
    result.points[0] = q0 + v * t0;
    result.points[1] = q0 + v * t1;
    return result;
}

bool Near(const Vector2f& a, const Vector2f& b) {
    return std::fabs(a.x - b.x) < kSnapDistance && std::fabs(a.y - b.y) < kSnapDistance;
}

bool BoxesApart(const Vector2f& p1, const Vector2f& p2, const Vector2f& s0, const Vector2f& s1) {
    return std::min(p1.x, p2.x) > std::max(s0.x, s1.x) || std::min(s0.x, s1.x) > std::max(p1.x, p2.x) ||
           std::min(p1.y, p2.y) > std::max(s0.y, s1.y) || std::min(s0.y, s1.y) > std::max(p1.y, p2.y);
}

}  // namespace

SegmentIntersection IntersectSegments(const Vector2f& p0, const Vector2f& p1,
                                      const Vector2f& q0, const Vector2f& q1) {
    Vector2f u = p1 - p0, v = q1 - q0, w = p0 - q0;
    float d = Cross(u, v);
    if (std::fabs(d) < kParallelLimit) return IntersectParallel(p0, p1, q0, q1);
    // Written so that a NaN from non-finite input also gives no point.
    float s = Cross(v, w) / d;
    if (!(s >= 0 && s <= 1)) return NoPoint();
    float t = Cross(u, w) / d;
    if (!(t >= 0 && t <= 1)) return NoPoint();
    return OnePoint(p0 + u * s);
}

std::optional<ScanLineHit> IntersectScanLine(const Vector2f& p1, const Vector2f& p2,
                                             const Vector2f& s0, const Vector2f& s1) {
    if (BoxesApart(p1, p2, s0, s1)) return std::nullopt;
    // Close ends snap to the edge's own end point instead of a computed crossing. The distance is
    // measured from p1, and s0 is tried before s1.
    if (Near(p1, s0)) return ScanLineHit{p1, 0};
    if (Near(p2, s0)) return ScanLineHit{p2, Distance(p2, p1)};
    if (Near(p1, s1)) return ScanLineHit{p1, 0};
    if (Near(p2, s1)) return ScanLineHit{p2, Distance(p2, p1)};
    SegmentIntersection crossing = IntersectSegments(p1, p2, s0, s1);
    // An edge that overlaps the scan line along a stretch gives two points and counts as no hit.
    if (crossing.count != 1) return std::nullopt;
    return ScanLineHit{crossing.points[0], Distance(crossing.points[0], p1)};
}
