/*
 * Rasterises beads and solid sections onto one flat grid of square cells so that they can be
 * compared cell by cell. GridAround lays the grid around the shifted solid, MarkBead sets the
 * cells whose centres a bead covers, and CutCells records which centres lie in the solid at a
 * height and how deep. The same grid, and for the solid the same dx and dy, must be used
 * throughout, or the cell indices do not correspond.
 */
#include "LayerRaster.h"

#include <algorithm>
#include <cmath>

namespace {

struct Segment {
    double ax, ay, bx, by;
};

// Projects the point onto the segment and clamps to its ends. For (0, 0)-(10, 0) and the point
// (13, 4), t = 1.3 becomes 1 and the distance is 5. The segment must not have zero length, as the
// division is by its square.
double Distance(double px, double py, const Segment& s) {
    double dx = s.bx - s.ax, dy = s.by - s.ay;
    double t = ((px - s.ax) * dx + (py - s.ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - s.ax - t * dx, py - s.ay - t * dy);
}

// A height on an inner border belongs to the layer above: with borders 0, 0.2 and 0.4, the height
// 0.2 gives layer 1. The topmost border is already outside and gives -1.
int CellLayer(const BlockSolid& solid, double z) {
    if (z < solid.z.front() || z >= solid.z.back()) return -1;
    return static_cast<int>(std::upper_bound(solid.z.begin(), solid.z.end(), z) - solid.z.begin()) - 1;
}

// The sides between filled and empty cells of cell layer k.
std::vector<Segment> Outline(const BlockSolid& solid, int k, double dx, double dy) {
    // The scans start at -1 and look one cell past the end to catch the outer borders, so Filled
    // must accept those indices. A single filled cell yields four sides.
    std::vector<Segment> sides;
    for (int j = 0; j < solid.CellsY(); ++j)
        for (int i = -1; i < solid.CellsX(); ++i)
            if (solid.Filled(i, j, k) != solid.Filled(i + 1, j, k))
                sides.push_back({solid.x[i + 1] + dx, solid.y[j] + dy, solid.x[i + 1] + dx, solid.y[j + 1] + dy});
    for (int i = 0; i < solid.CellsX(); ++i)
        for (int j = -1; j < solid.CellsY(); ++j)
            if (solid.Filled(i, j, k) != solid.Filled(i, j + 1, k))
                sides.push_back({solid.x[i] + dx, solid.y[j + 1] + dy, solid.x[i + 1] + dx, solid.y[j + 1] + dy});
    return sides;
}

// Where the horizontal line at height y meets the capsule of radius r around a-b.
bool CapsuleSpan(double ax, double ay, double bx, double by, double r, double y, double& from, double& to) {
    // Starts as an empty span; if no part of the capsule meets the line, from stays above to and
    // the result is false.
    from = 1e300;
    to = -1e300;
    for (const double* end : {&ax, &bx}) {
        double ey = end == &ax ? ay : by;
        double h = r * r - (y - ey) * (y - ey);
        if (h < 0) continue;
        from = std::min(from, *end - std::sqrt(h));
        to = std::max(to, *end + std::sqrt(h));
    }
    double dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
    // Adds the rectangle between the two end discs. The capsule is convex, so the lowest and
    // highest x of its parts bound one unbroken span.
    if (length > 0 && dy != 0) {
        // Points (x, y) with 0 <= (p - a).d <= |d|^2 and |(p - a) x d| <= r |d|; each is linear in x.
        double lo = -1e300, hi = 1e300;
        auto clip = [&](double slope, double offset, double low, double high) {
            // low <= slope * x + offset <= high
            if (slope == 0) {
                if (offset < low || offset > high) lo = 1e300;
                return;
            }
            double x1 = (low - offset) / slope, x2 = (high - offset) / slope;
            lo = std::max(lo, std::min(x1, x2));
            hi = std::min(hi, std::max(x1, x2));
        };
        clip(dx, (y - ay) * dy - ax * dx, 0, length * length);
        // dy is not 0 here, so this clip bounds both ends even when a vertical bead gave the first
        // one no slope. For (0, 0)-(0, 10), r = 1 and y = 5 it leaves x from -1 to 1.
        clip(-dy, ax * dy + (y - ay) * dx, -r * length, r * length);
        if (lo <= hi) {
            from = std::min(from, lo);
            to = std::max(to, hi);
        }
    } else if (length > 0 && std::fabs(y - ay) <= r) {
        from = std::min(from, std::min(ax, bx));
        to = std::max(to, std::max(ax, bx));
    }
    return from <= to;
}

}  // namespace

CellGrid GridAround(const BlockSolid& solid, double dx, double dy, double margin, double cell) {
    CellGrid grid;
    grid.cell = cell;
    grid.x0 = solid.x.front() + dx - margin;
    grid.y0 = solid.y.front() + dy - margin;
    // Rounding up keeps at least the full margin on the far side: a width of 10.1 with margin 1
    // and cell 0.5 gives 24.2, so 25 cells.
    grid.nx = static_cast<int>(std::ceil((solid.x.back() - solid.x.front() + 2 * margin) / cell));
    grid.ny = static_cast<int>(std::ceil((solid.y.back() - solid.y.front() + 2 * margin) / cell));
    return grid;
}

void MarkBead(const CellGrid& grid, std::vector<char>& mask, double ax, double ay, double bx, double by,
              double radius) {
    int j0 = std::max(0, static_cast<int>(std::floor((std::min(ay, by) - radius - grid.y0) / grid.cell)));
    int j1 = std::min(grid.ny - 1, static_cast<int>(std::ceil((std::max(ay, by) + radius - grid.y0) / grid.cell)));
    for (int j = j0; j <= j1; ++j) {
        double from, to;
        if (!CapsuleSpan(ax, ay, bx, by, radius, grid.CenterY(j), from, to)) continue;
        // Subtracting 0.5 tests cell centres: with x0 = 0 and cell 1, a span from 1.2 to 3.6 marks
        // cells 1 to 3, whose centres are 1.5 to 3.5.
        int i0 = std::max(0, static_cast<int>(std::ceil((from - grid.x0) / grid.cell - 0.5)));
        int i1 = std::min(grid.nx - 1, static_cast<int>(std::floor((to - grid.x0) / grid.cell - 0.5)));
        // Cells are set and never cleared, so several beads can be gathered in one mask, which
        // must already hold grid.Cells() entries.
        for (int i = i0; i <= i1; ++i) mask[static_cast<size_t>(j) * grid.nx + i] = 1;
    }
}

SectionCells CutCells(const BlockSolid& solid, double z, double dx, double dy, const CellGrid& grid,
                      double maxDepth) {
    SectionCells cells;
    cells.inside.assign(grid.Cells(), 0);
    cells.depth.assign(grid.Cells(), 0);
    int k = CellLayer(solid, z);
    if (k < 0) return cells;
    std::vector<Segment> outline = Outline(solid, k, dx, dy);
    for (int j = 0; j < grid.ny; ++j)
        for (int i = 0; i < grid.nx; ++i) {
            double px = grid.CenterX(i), py = grid.CenterY(j);
            // The outline is already shifted by dx and dy, but the solid is not, so the shift is
            // taken off the point for this test only.
            if (!solid.Inside(px - dx, py - dy, z)) continue;
            size_t c = static_cast<size_t>(j) * grid.nx + i;
            cells.inside[c] = 1;
            // Starting from maxDepth caps the result; cells outside the solid keep depth 0.
            double depth = maxDepth;
            for (const Segment& side : outline) depth = std::min(depth, Distance(px, py, side));
            cells.depth[c] = static_cast<float>(depth);
        }
    return cells;
}
