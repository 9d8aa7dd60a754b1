/*
 * Insets a layer's outlines in two ways and leaves the result in the plane's offsetPolygons. The
 * fast way moves each corner along its bisector, sorts the moved outlines into outers and holes,
 * and subtracts one union from the other. The nice way lays a band over each edge, unites the
 * bands, and keeps the inner border for outers and the outer border for holes. Both rely on outers
 * running clockwise and holes counter-clockwise.
 */
#include "ReferenceShrink.h"

#include <algorithm>
#include <cmath>

#include "slicer/PolygonClipper.h"
#include "slicer/Shrink.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kEighthTurn = 0.7853982f;

// The rightmost point, the higher one on a tie, is a convex corner, so its turn tells the winding.
// For (5,5), (15,5), (15,15), (5,15) it is (15,15), with a cross product of 100: a hole. The
// search expects points to the right of x = -6000.
void ExtremeTurnHoleFlag(Polygon& polygon) {
    const std::vector<Vector2f>& points = polygon.points;
    size_t n = points.size();
    if (n == 0) return;
    Vector2f reference(-6000, -6000);
    size_t r = 0;
    for (size_t i = 0; i < n; ++i)
        if (points[i].x > reference.x || (points[i].x == reference.x && points[i].y > reference.y)) {
            reference = points[i];
            r = i;
        }
    const Vector2f& prev = points[(n + r - 1) % n];
    const Vector2f& next = points[(r + 1) % n];
    polygon.hole = Cross(points[r] - prev, next - prev) > 0;
}

// Steps over copies of the point, which would give an edge without direction. Returns the point
// itself when all are equal.
const Vector2f& DistinctNeighbour(const std::vector<Vector2f>& points, size_t i, int step) {
    size_t n = points.size();
    size_t j = i;
    for (size_t tried = 1; tried < n; ++tried) {
        j = (j + n + step) % n;
        if (points[j] != points[i]) return points[j];
    }
    return points[i];
}

// Moves the corner to the right of travel, so outers shrink and holes grow. Both branches come to
// k / cos(m / 2) along the bisector: going up and then right with k = 0.35, the corner moves by
// (0.35, -0.35).
Vector2f OffsetCorner(const Vector2f& prev, const Vector2f& cur, const Vector2f& next, float k) {
    Vector2f d1 = (cur - prev).normalized();
    Vector2f d2 = (next - cur).normalized();
    Vector2f b = (d2 - d1).normalized();
    float lengths = d1.length() * d2.length();
    if (lengths == 0) return cur;
    // No turn means no bisector; the point moves straight sideways.
    if (b.x == 0 && b.y == 0) return cur + Vector2f(d1.y, -d1.x) * k;
    // Rounding can push the cosine just past 1, where acos gives no number.
    float m = std::acos(std::clamp(Dot(d1, d2) / lengths, -1.0f, 1.0f));
    float a = m > 0 ? m + kPi : m - kPi;
    float cross = d1.x * d2.y - d1.y * d2.x;
    if (cross < 0) return cur + b * k / std::cos((kPi - a) / 2);
    return cur - b * k / std::sin(a / 2);
}

// Rounds only the end at prev, in five points from the left side round the back to the right. The
// end at cur is flat, because the next edge's band starts there with its own half circle.
Polygon EdgeBand(const Vector2f& prev, const Vector2f& cur, float m) {
    Vector2f d = (cur - prev).normalized();
    Vector2f left(-d.y, d.x);
    float a0 = std::atan2(left.y * m, left.x * m);
    Polygon band;
    for (int j = 0; j < 5; ++j) {
        float angle = a0 + j * kEighthTurn;
        band.points.push_back({prev.x + m * std::cos(angle), prev.y + m * std::sin(angle)});
    }
    band.points.push_back(cur - left * m);
    band.points.push_back(cur + left * m);
    return band;
}

}  // namespace

void ReferenceShrinkFast(CuttingPlane& plane, float distance, int shellCount) {
    float k = shellCount * distance;
    for (const Polygon& polygon : plane.polygons) {
        const std::vector<Vector2f>& points = polygon.points;
        // Neighbours are read from the untouched outline, so corners already moved don't affect
        // later ones.
        Polygon offset;
        for (size_t i = 0; i < points.size(); ++i)
            offset.points.push_back(
                OffsetCorner(DistinctNeighbour(points, i, -1), points[i], DistinctNeighbour(points, i, +1), k));
        plane.offsetPolygons.push_back(offset);
    }
    if (plane.offsetPolygons.empty()) return;
    std::vector<Region> outers, holes;
    for (Polygon& polygon : plane.offsetPolygons) {
        ExtremeTurnHoleFlag(polygon);
        (polygon.hole ? holes : outers).push_back({polygon});
    }
    plane.offsetPolygons = SubtractRegion(UniteAll(outers), UniteAll(holes));
}

void ReferenceShrinkNice(CuttingPlane& plane, float distance, int shellCount) {
    plane.offsetPolygons.clear();
    float m = shellCount * distance;
    std::vector<Region> outerBands, holeBands;
    for (Polygon& polygon : plane.polygons) {
        ExtremeTurnHoleFlag(polygon);
        size_t n = polygon.points.size();
        for (size_t t = 0; t < n; ++t) {
            Polygon band = EdgeBand(polygon.points[(t + n - 1) % n], polygon.points[t], m);
            if (polygon.hole) std::reverse(band.points.begin(), band.points.end());
            (polygon.hole ? holeBands : outerBands).push_back({std::move(band)});
        }
    }
    // The bands of an outer form a ring with one border outside the outline and one inside. Only
    // the inside one is the inset: a 20 mm square with m = 0.35 keeps the 19.3 mm border.
    Region inset = UniteAll(outerBands);
    inset.erase(std::remove_if(inset.begin(), inset.end(),
                               [&plane](const Polygon& c) { return !PointInsideOutlines(plane, c.points.front()); }),
                inset.end());
    // For holes it is the other way round: dropping the ring's inner border leaves the hole grown
    // by m, filled, ready to subtract.
    Region grownHoles = UniteAll(holeBands);
    grownHoles.erase(std::remove_if(grownHoles.begin(), grownHoles.end(), [](const Polygon& c) { return c.hole; }),
                     grownHoles.end());
    plane.offsetPolygons = SubtractRegion(inset, grownHoles);
    RemoveCollinearPoints(plane.offsetPolygons, 0.01f);
}
