/*
 * Measures how well a layer's print fills the solid's cross-section and how far it strays outside,
 * cell by cell on one grid. The section is split into islands, each judged by its width and by how
 * much of its rim is printed. A distance transform gives the depth inside the section, and a
 * second one over the complement gives the reach outside it. Masks hold one entry per cell, row
 * after row, so cell (i, j) is at j * nx + i.
 */
#include "SectionFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The cells of one island of the section, found from one cell by their sides.
std::vector<size_t> IslandFrom(const CellGrid& grid, const std::vector<char>& section, std::vector<char>& seen,
                               size_t first) {
    // The list is both result and queue: it grows while the loop walks it by index. Cells are
    // marked as seen when added, so none enters twice.
    std::vector<size_t> island{first};
    seen[first] = 1;
    for (size_t next = 0; next < island.size(); ++next) {
        size_t c = island[next];
        int i = static_cast<int>(c % grid.nx), j = static_cast<int>(c / grid.nx);
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : steps) {
            int ni = i + step[0], nj = j + step[1];
            // Checked per axis, because in the flat index a step right from the last column would
            // land on the next row's first cell.
            if (ni < 0 || nj < 0 || ni >= grid.nx || nj >= grid.ny) continue;
            size_t n = static_cast<size_t>(nj) * grid.nx + ni;
            if (section[n] && !seen[n]) {
                seen[n] = 1;
                island.push_back(n);
            }
        }
    }
    return island;
}

}  // namespace

std::vector<char> SectionMask(const CellGrid& grid, const std::function<bool(double, double)>& inside) {
    std::vector<char> mask(grid.Cells(), 0);
    for (int j = 0; j < grid.ny; ++j)
        for (int i = 0; i < grid.nx; ++i) mask[static_cast<size_t>(j) * grid.nx + i] = inside(grid.CenterX(i), grid.CenterY(j));
    return mask;
}

std::vector<float> DistanceToUnmarked(const CellGrid& grid, const std::vector<char>& mask, bool beyondMarked) {
    // Large enough to lose to real distances, small enough that adding a step can't overflow.
    const double far = std::numeric_limits<double>::max() / 4, diagonal = std::sqrt(2.0);
    std::vector<double> d(grid.Cells());
    for (size_t c = 0; c < d.size(); ++c) d[c] = mask[c] ? far : 0;
    double beyond = beyondMarked ? far : 0;
    auto at = [&](int i, int j) {
        if (i < 0 || j < 0 || i >= grid.nx || j >= grid.ny) return beyond;
        return d[static_cast<size_t>(j) * grid.nx + i];
    };
    // Two passes of the 3 x 3 chamfer: from below left, then from above right.
    for (int j = 0; j < grid.ny; ++j)
        for (int i = 0; i < grid.nx; ++i) {
            double& here = d[static_cast<size_t>(j) * grid.nx + i];
            here = std::min({here, at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + diagonal,
                             at(i + 1, j - 1) + diagonal});
        }
    // Each pass builds on cells it has already updated, so the directions matter. A row 0 1 1 1 0
    // with marked surroundings becomes 0 1 2 3 0 after the first pass and 0 1 2 1 0 after this
    // one.
    for (int j = grid.ny - 1; j >= 0; --j)
        for (int i = grid.nx - 1; i >= 0; --i) {
            double& here = d[static_cast<size_t>(j) * grid.nx + i];
            here = std::min({here, at(i + 1, j) + 1, at(i, j + 1) + 1, at(i + 1, j + 1) + diagonal,
                             at(i - 1, j + 1) + diagonal});
        }
    // From the unmarked cell's centre to its side: half a cell less.
    std::vector<float> distance(grid.Cells(), 0);
    // The cap covers a grid without unmarked cells, whose distance would not fit a float.
    for (size_t c = 0; c < d.size(); ++c)
        if (mask[c]) distance[c] = static_cast<float>(std::min(d[c], 1e9) * grid.cell - grid.cell / 2);
    return distance;
}

SectionFit FitPrintToSection(const CellGrid& grid, const std::vector<char>& section, const std::vector<char>& printed,
                             const FitLimits& limits, const std::vector<char>& excused) {
    SectionFit fit;
    // The grid's edge counts as the section's edge here, so an island cut off by the grid has a
    // rim there too.
    std::vector<float> depth = DistanceToUnmarked(grid, section, false);
    std::vector<char> seen(grid.Cells(), 0);
    size_t printedOutside = 0;
    for (size_t c = 0; c < grid.Cells(); ++c) {
        printedOutside += printed[c] && !section[c];
        fit.sectionArea += section[c] ? grid.CellArea() : 0;
        fit.printedArea += printed[c] ? grid.CellArea() : 0;
        fit.coveredArea += section[c] && printed[c] ? grid.CellArea() : 0;
        // Areas are summed before this line, so they include narrow islands and cells already
        // seen.
        if (!section[c] || seen[c]) continue;
        std::vector<size_t> island = IslandFrom(grid, section, seen, c);
        double deepest = 0;
        const size_t none = static_cast<size_t>(-1);
        size_t rim = 0, covered = 0, bare = none;
        for (size_t cell : island) {
            deepest = std::max(deepest, double(depth[cell]));
            // Placed after the depth is taken: excused cells still count towards the island's
            // width, only not towards its rim.
            if (depth[cell] > limits.rimDepth || (!excused.empty() && excused[cell])) continue;
            ++rim;
            covered += printed[cell] != 0;
            // The deepest bare cell: a corner's bare cells lie at the edge.
            if (!printed[cell] && (bare == none || depth[cell] > depth[bare])) bare = cell;
        }
        // Cells are sampled at their centres: an island of width t has centres up to (t - cell) / 2 deep.
        if (2 * deepest + grid.cell < limits.minWidth) {
            // With 0.1 mm cells, a strip five cells wide is 0.25 mm deep in the middle and counts
            // as 0.6 mm, the most it could really be. A minWidth of 0.7 makes it narrow.
            ++fit.narrowIslands;
            continue;
        }
        ++fit.islands;
        // An island whose rim is wholly excused counts as fully covered.
        double cover = rim ? double(covered) / rim : 1;
        if (cover < fit.worstRimCover && bare != none) {
            fit.worstRimCover = cover;
            fit.worstRimX = grid.CenterX(static_cast<int>(bare % grid.nx));
            fit.worstRimY = grid.CenterY(static_cast<int>(bare / grid.nx));
        }
    }
    if (printedOutside == 0) return fit;
    // The complement's distances tell how far a cell lies from the section. Beyond the grid counts
    // as outside too, or beads near the grid's edge would seem close to the section.
    std::vector<char> outside(grid.Cells());
    for (size_t c = 0; c < grid.Cells(); ++c) outside[c] = !section[c];
    std::vector<float> reach = DistanceToUnmarked(grid, outside, true);
    for (size_t c = 0; c < grid.Cells(); ++c) {
        if (!printed[c] || section[c]) continue;
        // The worst reach includes overshoot within the limit; the area counts only cells beyond
        // it.
        fit.worstOvershoot = std::max(fit.worstOvershoot, double(reach[c]));
        if (reach[c] > limits.allowedOvershoot) fit.overshootArea += grid.CellArea();
    }
    return fit;
}
