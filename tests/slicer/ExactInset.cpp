/*
 * Judges a shrink result against an inset worked out independently with the Clipper library.
 * Clipper counts in integers, so points are multiplied by kScale on the way in and divided by it
 * on the way out. CompareWithExactInset gathers the areas of both regions and of their difference,
 * and the distances from the result's vertices to the outlines. IsSoundInset turns these numbers
 * into a verdict, with tolerances that depend on the shrink method.
 */
#include "ExactInset.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <polyclipping/clipper.hpp>

#include "SlicerFixtures.h"

namespace {

// A coordinate of 1.25 becomes 1250000, so rounding to an integer shifts it by at most half a
// millionth of a unit.
constexpr double kScale = 1e6;

ClipperLib::Paths ToPaths(const std::vector<Polygon>& polygons, bool reversed) {
    ClipperLib::Paths paths;
    for (const Polygon& polygon : polygons) {
        ClipperLib::Path path;
        for (const Vector2f& p : polygon.points)
            path.emplace_back(std::llround(double(p.x) * kScale), std::llround(double(p.y) * kScale));
        if (reversed) std::reverse(path.begin(), path.end());
        paths.push_back(path);
    }
    return paths;
}

std::vector<Polygon> ToPolygons(const ClipperLib::Paths& paths) {
    std::vector<Polygon> polygons;
    for (const ClipperLib::Path& path : paths) {
        Polygon polygon;
        for (const ClipperLib::IntPoint& p : path)
            polygon.points.emplace_back(static_cast<float>(p.X / kScale), static_cast<float>(p.Y / kScale));
        polygons.push_back(polygon);
    }
    return polygons;
}

// Holes wound against their outer contour have negative area and subtract, so the absolute value
// comes after the sum: a 10 by 10 square with a 2 by 2 hole gives 100 - 4 = 96.
double Area(const ClipperLib::Paths& paths) {
    double sum = 0;
    for (const ClipperLib::Path& path : paths) sum += ClipperLib::Area(path);
    return std::fabs(sum) / (kScale * kScale);
}

// Projects p onto the edge's line and clamps to its ends: for a = (0,0), b = (10,0), p = (13,4), t
// drops from 1.3 to 1 and the distance is 5. An edge of zero length takes t = 0, which avoids a
// division by zero.
float SegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b) {
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    return static_cast<float>(std::hypot(a.x + dx * t - p.x, a.y + dy * t - p.y));
}

}  // namespace

std::vector<Polygon> ExactInset(const std::vector<Polygon>& outlines, float k, float miterLimit, bool round) {
    // The library grows counter-clockwise outlines by a positive delta:
    // reversed, ours are of that kind, and a negative delta shrinks them.
    ClipperLib::Paths material;
    ClipperLib::SimplifyPolygons(ToPaths(outlines, true), material, ClipperLib::pftPositive);
    // The arc tolerance is in scaled integers too, 500 of them for 0.0005 units.
    ClipperLib::ClipperOffset offset(miterLimit, 0.0005 * kScale);
    offset.AddPaths(material, round ? ClipperLib::jtRound : ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths inset;
    offset.Execute(inset, -double(k) * kScale);
    return ToPolygons(inset);
}

double SymmetricDifferenceArea(const std::vector<Polygon>& a, const std::vector<Polygon>& b) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(ToPaths(a, false), ClipperLib::ptSubject, true);
    clipper.AddPaths(ToPaths(b, false), ClipperLib::ptClip, true);
    ClipperLib::Paths difference;
    clipper.Execute(ClipperLib::ctXor, difference, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return Area(difference);
}

// Without a single edge the result stays at the largest float.
float DistanceToOutlines(const std::vector<Polygon>& outlines, const Vector2f& p) {
    float best = std::numeric_limits<float>::max();
    for (const Polygon& polygon : outlines)
        for (size_t i = 0, n = polygon.points.size(); i < n; ++i)
            best = std::min(best, SegmentDistance(p, polygon.points[i], polygon.points[(i + 1) % n]));
    return best;
}

InsetComparison CompareWithExactInset(const std::vector<Polygon>& outlines, const std::vector<Polygon>& result,
                                      float k, float miterLimit, bool round) {
    InsetComparison c;
    std::vector<Polygon> exact = ExactInset(outlines, k, miterLimit, round);
    c.area = std::fabs(AreaOf(result));
    c.exactArea = std::fabs(AreaOf(exact));
    c.differenceArea = SymmetricDifferenceArea(result, exact);
    c.nearest = std::numeric_limits<float>::max();
    for (const Polygon& polygon : result)
        for (const Vector2f& p : polygon.points) {
            float d = DistanceToOutlines(outlines, p);
            c.nearest = std::min(c.nearest, d);
            c.farthest = std::max(c.farthest, d);
            if (!InsideRegion(outlines, p)) c.allInside = false;
        }
    if (result.empty()) c.nearest = 0;
    return c;
}

bool IsSoundInset(const InsetComparison& c, bool emptyResult, float k, float miterLimit, bool nice) {
    // If either inset is empty, both must be: an empty result passes against an exact area of 0
    // and fails against 5.
    if (emptyResult || c.exactArea < 1e-6) return emptyResult == (c.exactArea < 1e-6);
    double tolerance = nice ? 0.01 * c.exactArea : 5e-4 * c.exactArea + 0.01;
    // For k = 0.35 the nearest vertex must lie beyond 0.322 (nice) or 0.3395 (fast), and the nice
    // method's farthest one below 0.386.
    return c.allInside && c.nearest > k * (nice ? 0.92f : 0.97f) &&
           c.farthest < k * (nice ? 1.1f : miterLimit) + 0.001f && c.differenceArea < tolerance;
}
