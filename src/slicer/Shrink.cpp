#include "slicer/Shrink.h"

#include <algorithm>
#include <cmath>

#include "geometry/Intersection.h"
#include "ports/SliceDrawing.h"
#include "slicer/PolygonClipper.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kQuarterTurn = 0.7853982f;

// A corner moves at most this many times the inset.  Every corner of 39
// degrees and more keeps its exact miter; sharper ones, spikes and
// near-reversals, where the miter runs off towards infinity, are squared
// off or left to the union below.
constexpr float kMiterLimit = 3;

// Neighbours nearer than this (a tenth of a micrometre) give no usable
// edge direction: a cut through a vertex ring leaves such pairs.
constexpr float kShortestEdge = 1e-4f;

// The nearest point before (step -1) or after (step +1) index i that lies
// at least kShortestEdge from points[i]; points[i] itself when none does.
const Vector2f& FarNeighbour(const std::vector<Vector2f>& points, size_t i, int step) {
    size_t n = points.size();
    size_t j = i;
    for (size_t tried = 1; tried < n; ++tried) {
        j = (j + n + step) % n;
        if (!((points[j] - points[i]).length() < kShortestEdge)) return points[j];
    }
    return points[i];
}

// Right normals: the side of the edge where the material lies.
Vector2f MaterialSide(const Vector2f& direction) { return {direction.y, -direction.x}; }

// cur moved into the material (on the right of prev -> cur -> next) so that
// both edge lines shift by k.  Where that point would lie farther than the
// miter limit, the corner gets the points the standard offset gives
// instead: the end of the one offset edge, the corner itself and the start
// of the other where the offset edges cross (the union cuts the loop off at
// their crossing), or a square end k from the corner where they part.
void AppendOffsetCorner(const Vector2f& prev, const Vector2f& cur, const Vector2f& next, float k,
                        std::vector<Vector2f>& out) {
    Vector2f d1 = (cur - prev).normalized();
    Vector2f d2 = (next - cur).normalized();
    Vector2f b = (d2 - d1).normalized();
    float lengths = d1.length() * d2.length();
    if (lengths == 0 || k == 0) return out.push_back(cur);
    // Rounding can push the cosine of a straight point past 1.
    float m = std::acos(std::clamp(Dot(d1, d2) / lengths, -1.0f, 1.0f));
    // A straight point moves square to its edges, as nearly straight ones
    // do; so does one whose turn rounds to none, where the angle sum below
    // would flip its move out of the material.
    if ((b.x == 0 && b.y == 0) || m == 0) return out.push_back(cur + MaterialSide(d1) * k);
    float a = m > 0 ? m + kPi : m - kPi;
    float cross = d1.x * d2.y - d1.y * d2.x;
    float divisor = cross < 0 ? std::cos((kPi - a) / 2) : std::sin(a / 2);
    if (std::fabs(divisor) * kMiterLimit >= 1) {
        if (cross < 0) return out.push_back(cur + b * k / divisor);
        return out.push_back(cur - b * k / divisor);
    }
    Vector2f n1 = MaterialSide(d1) * k;
    Vector2f n2 = MaterialSide(d2) * k;
    bool converging = (cross < 0) == (k > 0);
    if (converging) {
        out.push_back(cur + n1);
        out.push_back(cur);
        out.push_back(cur + n2);
        return;
    }
    float along = std::fabs(k) * std::tan(m / 4);
    out.push_back(cur + n1 + d1 * along);
    out.push_back(cur + n2 - d2 * along);
}

Polygon OffsetOutline(const Polygon& polygon, float k) {
    const std::vector<Vector2f>& points = polygon.points;
    Polygon offset;
    offset.points.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        AppendOffsetCorner(FarNeighbour(points, i, -1), points[i], FarNeighbour(points, i, +1), k, offset.points);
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
    // Each moved outline keeps the material on its right; where it crosses
    // itself or another, the material is wherever they wind clockwise.
    plane.offsetPolygons = MaterialOf(plane.offsetPolygons);
}

void ShrinkNice(CuttingPlane& plane, float distance, float z, int shellCount, SliceDrawing* drawing) {
    plane.offsetPolygons.clear();
    float m = shellCount * distance;
    std::vector<Region> bands;
    for (Polygon& polygon : plane.polygons) {
        UpdateHoleFlag(polygon);
        size_t n = polygon.points.size();
        for (size_t t = 0; t < n; ++t) bands.push_back({EdgeBand(polygon.points[(t + n - 1) % n], polygon.points[t], m)});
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
