#include "slicer/Shrink.h"

#include <algorithm>
#include <cmath>

#include "geometry/Intersection.h"
#include "ports/SliceDrawing.h"
#include "slicer/PolygonClipper.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kQuarterTurn = 0.7853982f;

// The nearest point before (step -1) or after (step +1) index i that differs
// from points[i]; points[i] itself when all points are equal.
const Vector2f& DistinctNeighbour(const std::vector<Vector2f>& points, size_t i, int step) {
    size_t n = points.size();
    size_t j = i;
    for (size_t tried = 1; tried < n; ++tried) {
        j = (j + n + step) % n;
        if (points[j] != points[i]) return points[j];
    }
    return points[i];
}

// cur moved into the material (on the right of prev -> cur -> next) so that
// both edge lines shift by k.
Vector2f OffsetCorner(const Vector2f& prev, const Vector2f& cur, const Vector2f& next, float k) {
    Vector2f d1 = (cur - prev).normalized();
    Vector2f d2 = (next - cur).normalized();
    Vector2f b = (d2 - d1).normalized();
    float lengths = d1.length() * d2.length();
    if (lengths == 0) return cur;
    // A straight point moves square to its edges, as nearly straight ones do.
    if (b.x == 0 && b.y == 0) return cur + Vector2f(d1.y, -d1.x) * k;
    // Rounding can push the cosine of a straight point past 1.
    float m = std::acos(std::clamp(Dot(d1, d2) / lengths, -1.0f, 1.0f));
    float a = m > 0 ? m + kPi : m - kPi;
    float cross = d1.x * d2.y - d1.y * d2.x;
    if (cross < 0) return cur + b * k / std::cos((kPi - a) / 2);
    return cur - b * k / std::sin(a / 2);
}

Polygon OffsetOutline(const Polygon& polygon, float k) {
    const std::vector<Vector2f>& points = polygon.points;
    Polygon offset;
    offset.points.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        offset.points.push_back(
            OffsetCorner(DistinctNeighbour(points, i, -1), points[i], DistinctNeighbour(points, i, +1), k));
    return offset;
}

// A band of width 2m along the edge prev -> cur, rounded at prev and square
// at cur, counter-clockwise.
Polygon EdgeBand(const Vector2f& prev, const Vector2f& cur, float m) {
    Vector2f d = (cur - prev).normalized();
    Vector2f left(-d.y, d.x);
    float a0 = std::atan2(left.y * m, left.x * m);
    Polygon band;
    for (int j = 0; j < 5; ++j) {
        float angle = a0 + j * kQuarterTurn;
        band.points.push_back({prev.x + m * std::cos(angle), prev.y + m * std::sin(angle)});
    }
    band.points.push_back(cur - left * m);
    band.points.push_back(cur + left * m);
    return band;
}

void DrawLoops(SliceDrawing* drawing, const std::vector<Polygon>& polygons, float z) {
    if (!drawing) return;
    for (const Polygon& polygon : polygons) drawing->DrawLineLoop(polygon.points, z);
}

}  // namespace

void ShrinkFast(CuttingPlane& plane, float distance, float z, bool display, int shellCount, SliceDrawing* drawing) {
    float k = shellCount * distance;
    if (drawing) drawing->SetColour(1, 1, 1, 1);
    for (const Polygon& polygon : plane.polygons) {
        plane.offsetPolygons.push_back(OffsetOutline(polygon, k));
        if (display) DrawLoops(drawing, {plane.offsetPolygons.back()}, z);
    }
    MergeOffsetPolygons(plane);
}

void MergeOffsetPolygons(CuttingPlane& plane) {
    if (plane.offsetPolygons.empty()) return;
    std::vector<Region> outers;
    std::vector<Region> holes;
    for (Polygon& polygon : plane.offsetPolygons) {
        UpdateHoleFlag(polygon);
        (polygon.hole ? holes : outers).push_back({polygon});
    }
    plane.offsetPolygons = SubtractRegion(UniteAll(outers), UniteAll(holes));
}

void ShrinkNice(CuttingPlane& plane, float distance, float z, int shellCount, SliceDrawing* drawing) {
    plane.offsetPolygons.clear();
    float m = shellCount * distance;
    std::vector<Region> outerBands;
    std::vector<Region> holeBands;
    for (Polygon& polygon : plane.polygons) {
        UpdateHoleFlag(polygon);
        size_t n = polygon.points.size();
        for (size_t t = 0; t < n; ++t) {
            Polygon band = EdgeBand(polygon.points[(t + n - 1) % n], polygon.points[t], m);
            if (polygon.hole) std::reverse(band.points.begin(), band.points.end());
            (polygon.hole ? holeBands : outerBands).push_back({std::move(band)});
        }
    }
    Region inset = UniteAll(outerBands);
    inset.erase(std::remove_if(inset.begin(), inset.end(),
                               [&plane](const Polygon& contour) {
                                   return !PointInsideOutlines(plane, contour.points.front());
                               }),
                inset.end());
    Region grownHoles = UniteAll(holeBands);
    grownHoles.erase(std::remove_if(grownHoles.begin(), grownHoles.end(),
                                    [](const Polygon& contour) { return contour.hole; }),
                     grownHoles.end());
    Region result = SubtractRegion(inset, grownHoles);
    if (drawing) drawing->SetLineWidth(4);
    DrawLoops(drawing, result, z);
    if (drawing) drawing->SetLineWidth(1);
    plane.offsetPolygons = std::move(result);
    RemoveCollinearPoints(plane.offsetPolygons, 0.01f);
}

bool PointInsideOutlines(const CuttingPlane& plane, const Vector2f& p) {
    Vector2f far(p.x + 10000, p.y);
    int crossings = 0;
    for (const Polygon& polygon : plane.polygons) {
        size_t n = polygon.points.size();
        for (size_t j = 0; j < n; ++j) {
            const Vector2f& prev = polygon.points[(n + j - 1) % n];
            const Vector2f& cur = polygon.points[j];
            if (prev.y == cur.y) continue;
            if (IntersectScanLine(p, far, prev, cur)) ++crossings;
        }
    }
    return crossings % 2 == 1;
}
