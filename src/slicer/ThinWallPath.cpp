#include "slicer/ThinWallPath.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "settings/ProcessController.h"
#include "slicer/Bead.h"
#include "slicer/PolygonClipper.h"
#include "slicer/ThinWalls.h"

namespace {

// Whether some edge runs the same way in two places: outlines traced over
// the same lines more than once, a damaged cut whose union can take
// minutes.  (Solids that touch share edges, but run them opposite ways.)
bool RetracedOutlines(const std::vector<Polygon>& outlines) {
    std::vector<std::array<float, 4>> edges;
    for (const Polygon& outline : outlines) {
        size_t n = outline.points.size();
        for (size_t i = 0; i < n; ++i) {
            const Vector2f& a = outline.points[i];
            const Vector2f& b = outline.points[(i + 1) % n];
            std::array<float, 4> edge{a.x, a.y, b.x, b.y};
            // Points that are not numbers would not sort.
            if (std::all_of(edge.begin(), edge.end(), [](float v) { return std::isfinite(v); })) edges.push_back(edge);
        }
    }
    std::sort(edges.begin(), edges.end());
    return std::adjacent_find(edges.begin(), edges.end()) != edges.end();
}

double LoopLength(const Polygon& loop) {
    double length = 0;
    size_t n = loop.points.size();
    for (size_t i = 0; i < n; ++i) length += (loop.points[(i + 1) % n] - loop.points[i]).length();
    return length;
}

// The shell without its outer loops shorter than a line is wide (what is
// left of a pin a little wider than the inset: the nozzle would hardly
// move), which go to tooShort.  A hole's loop, the hole grown by the inset,
// is never that short.
Region WithoutShortLoops(const Region& shell, float w, Region& tooShort) {
    Region kept;
    for (const Polygon& loop : shell) {
        if (!loop.hole && LoopLength(loop) < w)
            tooShort.push_back(loop);
        else
            kept.push_back(loop);
    }
    return kept;
}

void RemoveLoops(std::vector<Polygon>& loops, const Region& removed) {
    if (removed.empty()) return;
    auto isRemoved = [&](const Polygon& loop) {
        return std::any_of(removed.begin(), removed.end(),
                           [&](const Polygon& other) { return other.points == loop.points; });
    };
    loops.erase(std::remove_if(loops.begin(), loops.end(), isRemoved), loops.end());
}

}  // namespace

std::vector<RatedLine> ThinWallMoves(const ProcessController& s, CuttingPlane& plane, double rate) {
    float w = s.ExtrudedMaterialWidth, h = s.LayerThickness;
    if (RetracedOutlines(plane.polygons)) return {};
    std::vector<ThinLine> lines;
    Region tooShort;
    if (s.PerimeterCount > 0) {
        // The loops' own reading of the outlines, and their first ring (MakePerimeters).
        Region section = UniteRegions(plane.polygons, {});
        Region firstRing = WithoutShortLoops(OffsetRegion(section, -w / 2), w, tooShort);
        lines = ThinWallLines(section, firstRing, w / 2, w / 2);
    } else {
        Region shell = WithoutShortLoops(plane.offsetPolygons, w, tooShort);
        lines = ThinWallLines(MaterialOf(plane.polygons), shell, s.ShellCount * w / 2, w / 2);
    }
    RemoveLoops(plane.offsetPolygons, tooShort);
    double full = BeadArea(w, h);
    std::vector<RatedLine> moves;
    for (const ThinLine& line : lines) {
        float width = std::clamp(line.width, w / 2, w);
        double factor = full > 0 ? rate * BeadArea(width, h) / full : 0;
        if (factor > 0) moves.push_back({line.from, line.to, factor});
    }
    return moves;
}
