#include "slicer/PolygonClipper.h"

#include <algorithm>
#include <cmath>
#include <polyclipping/clipper.hpp>

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// One unit of the library's integer grid is 1e-6 model units (a nanometre
// for millimetre models): far finer than a float at printer sizes, while a
// million millimetres still sit well inside the library's range.
constexpr double kScale = 1e6;
constexpr double kLimit = 1e18;  // below the library's largest coordinate
// How far a mitred corner may reach, in offset distances.
constexpr double kMiterLimit = 2;
// Keeps offset points inside the library's range.
constexpr double kLargestOffset = 1e6;

cInt ToGrid(float value) {
    double scaled = std::round(static_cast<double>(value) * kScale);
    return static_cast<cInt>(std::clamp(scaled, -kLimit, kLimit));
}

Path ToPath(const std::vector<Vector2f>& points) {
    Path path;
    path.reserve(points.size());
    for (const Vector2f& p : points)
        if (std::isfinite(p.x) && std::isfinite(p.y)) path.push_back(IntPoint(ToGrid(p.x), ToGrid(p.y)));
    return path;
}

Paths ToPaths(const Region& region) {
    Paths paths;
    paths.reserve(region.size());
    for (const Polygon& contour : region) {
        Path path = ToPath(contour.points);
        if (path.size() >= 3) paths.push_back(std::move(path));
    }
    return paths;
}

bool LowerLeft(const IntPoint& a, const IntPoint& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); }

size_t LowestLeftIndex(const Path& path) {
    return std::min_element(path.begin(), path.end(), LowerLeft) - path.begin();
}

// Positive for counter-clockwise paths (y up).
bool CounterClockwise(const Path& path) { return ClipperLib::Area(path) > 0; }

Polygon ToPolygon(Path path, bool hole) {
    // Outer boundaries clockwise, holes counter-clockwise.
    if (CounterClockwise(path) != hole) std::reverse(path.begin(), path.end());
    std::rotate(path.begin(), path.begin() + LowestLeftIndex(path), path.end());
    Polygon polygon;
    polygon.hole = hole;
    polygon.points.reserve(path.size());
    for (const IntPoint& p : path)
        polygon.points.push_back({static_cast<float>(p.X / kScale), static_cast<float>(p.Y / kScale)});
    return polygon;
}

void AppendInOrder(const ClipperLib::PolyNode& node, Region& out) {
    std::vector<const ClipperLib::PolyNode*> children(node.Childs.begin(), node.Childs.end());
    std::sort(children.begin(), children.end(), [](const ClipperLib::PolyNode* a, const ClipperLib::PolyNode* b) {
        return LowerLeft(a->Contour[LowestLeftIndex(a->Contour)], b->Contour[LowestLeftIndex(b->Contour)]);
    });
    for (const ClipperLib::PolyNode* child : children) {
        if (child->Contour.size() >= 3) out.push_back(ToPolygon(child->Contour, child->IsHole()));
        AppendInOrder(*child, out);
    }
}

Region Execute(ClipperLib::ClipType type, const Paths& subject, const Paths& clip, ClipperLib::PolyFillType fill) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(type, tree, fill, fill);
    Region out;
    AppendInOrder(tree, out);
    return out;
}

}  // namespace

Region UniteRegions(const Region& a, const Region& b) {
    return Execute(ClipperLib::ctUnion, ToPaths(a), ToPaths(b), ClipperLib::pftEvenOdd);
}

Region SubtractRegion(const Region& from, const Region& removed) {
    return Execute(ClipperLib::ctDifference, ToPaths(from), ToPaths(removed), ClipperLib::pftEvenOdd);
}

Region IntersectRegions(const Region& a, const Region& b) {
    return Execute(ClipperLib::ctIntersection, ToPaths(a), ToPaths(b), ClipperLib::pftEvenOdd);
}

Region OffsetRegion(const Region& region, float delta) {
    if (!std::isfinite(delta)) return {};
    // The offset reads directions: simplified, outer contours run one way
    // and holes the other, whatever the input's directions were.
    Paths simple;
    ClipperLib::SimplifyPolygons(ToPaths(region), simple, ClipperLib::pftEvenOdd);
    ClipperLib::ClipperOffset offset(kMiterLimit);
    offset.AddPaths(simple, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::PolyTree tree;
    offset.Execute(tree, std::clamp(static_cast<double>(delta), -kLargestOffset, kLargestOffset) * kScale);
    Region out;
    AppendInOrder(tree, out);
    return out;
}

Region UniteAll(const std::vector<Region>& regions) {
    // Each region, simplified by the even-odd rule, has winding number 1
    // inside and 0 outside; the non-zero union of all of them together is
    // then the union of the regions.
    Paths all;
    for (const Region& region : regions) {
        Paths simple;
        ClipperLib::SimplifyPolygons(ToPaths(region), simple, ClipperLib::pftEvenOdd);
        all.insert(all.end(), simple.begin(), simple.end());
    }
    return Execute(ClipperLib::ctUnion, all, Paths(), ClipperLib::pftNonZero);
}

Region MaterialOf(const Region& contours) {
    // The library counts counter-clockwise turns as positive windings.
    return Execute(ClipperLib::ctUnion, ToPaths(contours), Paths(), ClipperLib::pftNegative);
}
