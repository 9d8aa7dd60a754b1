#include "slicer/Shrink.h"

#include <algorithm>
#include <cmath>

#include "geometry/Intersection.h"
#include "ports/SliceDrawing.h"
#include "slicer/CornerOffset.h"
#include "slicer/PolygonClipper.h"

namespace {

constexpr float kEighthTurn = 0.7853982f;

// A band of width 2m along the edge prev -> cur, rounded at prev and square
// at cur, counter-clockwise.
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

// The outline without the points that are not numbers or not finite (a
// damaged model's): they would take their neighbours' corners with them.
Polygon FinitePart(const Polygon& polygon) {
    Polygon finite;
    finite.hole = polygon.hole;
    for (const Vector2f& p : polygon.points)
        if (std::isfinite(p.x) && std::isfinite(p.y)) finite.points.push_back(p);
    return finite;
}

// The inset of shellCount shells, never outwards.
float Inset(int shellCount, float distance) { return std::max(0.0f, shellCount * distance); }

void DrawLoops(SliceDrawing* drawing, const std::vector<Polygon>& polygons, float z) {
    if (!drawing) return;
    for (const Polygon& polygon : polygons) drawing->DrawLineLoop(polygon.points, z);
}

}  // namespace

void ShrinkFast(CuttingPlane& plane, float distance, float z, bool display, int shellCount, SliceDrawing* drawing) {
    float k = Inset(shellCount, distance);
    if (drawing) drawing->SetColour(1, 1, 1, 1);
    for (const Polygon& polygon : plane.polygons) {
        plane.offsetPolygons.push_back(OffsetOutline(FinitePart(polygon), k));
        if (display) DrawLoops(drawing, {plane.offsetPolygons.back()}, z);
    }
    MergeOffsetPolygons(plane);
}

void MergeOffsetPolygons(CuttingPlane& plane) {
    if (plane.offsetPolygons.empty()) return;
    // Each moved outline keeps the material on its right; where it crosses
    // itself or another, the material is wherever they wind clockwise.
    plane.offsetPolygons = MaterialOf(plane.offsetPolygons);
}

void ShrinkNice(CuttingPlane& plane, float distance, float z, int shellCount, SliceDrawing* drawing) {
    plane.offsetPolygons.clear();
    float m = Inset(shellCount, distance);
    std::vector<Region> bands;
    for (Polygon& polygon : plane.polygons) {
        UpdateHoleFlag(polygon);
        const std::vector<Vector2f> points = FinitePart(polygon).points;
        size_t n = points.size();
        for (size_t t = 0; t < n; ++t) bands.push_back({EdgeBand(points[(t + n - 1) % n], points[t], m)});
    }
    // The material less everything within m of its outlines: the inner
    // boundaries of the outer bands and the outer boundaries of the hole
    // bands, and nothing where the bands cover the whole of a thin part.
    Region result = SubtractRegion(MaterialOf(plane.polygons), UniteAll(bands));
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
