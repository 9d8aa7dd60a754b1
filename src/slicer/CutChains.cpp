/*
 * Joins loose cut lines into chains of points, with each surviving line used once. Vertices closer
 * than the weld distance are first merged under one number, then the lines are renumbered and
 * indexed by the points they end at. The walks consume this index: taking a line lowers the count
 * of unused lines at both its ends, and those counts decide where the next walk starts and when
 * one stops. Open chains must be taken before closed ones, because only then does every remaining
 * walk return to its start.
 */
#include "slicer/CutChains.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace {

bool Finite(const Vector2f& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Follows parents to the group's root, pointing visited entries at their grandparents so later
// lookups are shorter.
int32_t Root(std::vector<int32_t>& parent, int32_t v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
}

// A finite vertex's cell: the square weldDistance wide that holds it.
struct CellEntry {
    int64_t column, row;
    int32_t vertex;
    // The vertex breaks ties, so a probe with vertex -1 sorts ahead of every real entry in its
    // cell.
    bool operator<(const CellEntry& o) const {
        return column < o.column || (column == o.column && (row < o.row || (row == o.row && vertex < o.vertex)));
    }
};

// For every vertex, the lowest-numbered vertex welded with it.  The finite
// vertices are sorted by their cells weldDistance wide; each one is
// compared with those in its own and the eight neighbouring cells.
std::vector<int32_t> WeldedVertices(const std::vector<Vector2f>& vertices, float weldDistance) {
    std::vector<int32_t> parent(vertices.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Written negated so that a NaN distance also welds nothing; zero would otherwise be a divisor
    // below.
    if (!(weldDistance > 0)) return parent;
    // Rounding down keeps cells equally wide across zero: at a distance of 1, -0.5 falls in cell
    // -1 and 0.5 in cell 0.
    auto cellOf = [weldDistance](float c) { return static_cast<int64_t>(std::floor(double(c) / weldDistance)); };
    std::vector<CellEntry> cells;
    cells.reserve(vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k) {
        const Vector2f& p = vertices[k];
        // Skipped vertices stay their own roots, so they weld with nothing.
        if (!Finite(p) || std::fabs(p.x) > 1e9f || std::fabs(p.y) > 1e9f) continue;
        cells.push_back({cellOf(p.x), cellOf(p.y), static_cast<int32_t>(k)});
    }
    std::sort(cells.begin(), cells.end());
    // Where the cells of each neighbouring column begin: these move only
    // forward as the entries do.
    size_t columnStart[3] = {0, 0, 0};
    for (const CellEntry& entry : cells) {
        const Vector2f& p = vertices[entry.vertex];
        for (int64_t dc = -1; dc <= 1; ++dc) {
            CellEntry from{entry.column + dc, entry.row - 1, -1};
            size_t& first = columnStart[dc + 1];
            while (first < cells.size() && cells[first] < from) ++first;
            for (auto at = cells.begin() + static_cast<std::ptrdiff_t>(first);
                 at != cells.end() && at->column == from.column && at->row <= entry.row + 1; ++at) {
                // Each pair once, from its higher-numbered vertex.
                if (at->vertex >= entry.vertex || Distance(p, vertices[at->vertex]) > weldDistance) continue;
                int32_t a = Root(parent, entry.vertex), b = Root(parent, at->vertex);
                // The lower root wins, so a group's root is its lowest vertex whatever the order
                // of merging. Welding is transitive: at a distance of 1, points at 0, 0.9 and 1.8
                // become one.
                if (a != b) parent[std::max(a, b)] = std::min(a, b);
            }
        }
    }
    for (size_t k = 0; k < parent.size(); ++k) parent[k] = Root(parent, static_cast<int32_t>(k));
    return parent;
}

// The welded lines with, for every point, the lines ending there.
class LineGraph {
public:
    LineGraph(const std::vector<CutLine>& cut, const std::vector<Vector2f>& vertices, float weldDistance)
        : vertices(vertices), first(vertices.size() + 1, 0) {
        std::vector<int32_t> welded = WeldedVertices(vertices, weldDistance);
        for (const CutLine& line : cut) {
            CutLine w{welded[line.start], welded[line.end]};
            // A line whose ends were welded together has no length left and would only loop on its
            // point.
            if (w.start == w.end || !Finite(vertices[w.start]) || !Finite(vertices[w.end])) continue;
            lines.push_back(w);
            ++first[w.start + 1];
            ++first[w.end + 1];
        }
        for (size_t v = 0; v < vertices.size(); ++v) first[v + 1] += first[v];
        at.resize(first.back());
        std::vector<size_t> filled(first.begin(), first.end() - 1);
        for (size_t i = 0; i < lines.size(); ++i) {
            at[filled[lines[i].start]++] = static_cast<int32_t>(i);
            at[filled[lines[i].end]++] = static_cast<int32_t>(i);
        }
        used.assign(lines.size(), false);
        left.resize(vertices.size());
        for (size_t v = 0; v < vertices.size(); ++v) left[v] = first[v + 1] - first[v];
    }

    size_t LinesLeft(int32_t point) const { return left[point]; }

    CutChain Walk(int32_t from) {
        CutChain chain;
        chain.points.push_back(from);
        int32_t point = from;
        for (int32_t i; (i = NextLine(point)) >= 0;) {
            Use(i);
            bool along = lines[i].start == point;
            int32_t next = along ? lines[i].end : lines[i].start;
            double length = Distance(vertices[point], vertices[next]);
            chain.length += length;
            // Lines walked against their direction subtract: three unit lines along and one
            // against give length 4 but forward 2.
            chain.forward += along ? length : -length;
            point = next;
            // Coming back to the start ends the walk only once no line is left there; the start is
            // then not repeated as the last point.
            if (point == from && left[point] == 0) break;
            chain.points.push_back(point);
        }
        chain.closed = point == from;
        return chain;
    }

private:
    // An unused line at point, one leaving it in its own direction first;
    // -1 when none is left.
    int32_t NextLine(int32_t point) const {
        int32_t against = -1;
        for (size_t k = first[point]; k < first[point + 1]; ++k) {
            int32_t i = at[k];
            if (used[i]) continue;
            if (lines[i].start == point) return i;
            if (against < 0) against = i;
        }
        return against;
    }

    void Use(int32_t i) {
        used[i] = true;
        --left[lines[i].start];
        --left[lines[i].end];
    }

    // Held by reference, so the vertices must outlive the graph.
    const std::vector<Vector2f>& vertices;
    std::vector<CutLine> lines;
    std::vector<size_t> first;
    std::vector<int32_t> at;
    std::vector<bool> used;
    std::vector<size_t> left;
};

}  // namespace

std::vector<CutChain> WalkCutChains(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices,
                                    float weldDistance) {
    LineGraph graph(lines, vertices, weldDistance);
    std::vector<CutChain> chains;
    for (size_t v = 0; v < vertices.size(); ++v)
        while (graph.LinesLeft(static_cast<int32_t>(v)) % 2 == 1) chains.push_back(graph.Walk(static_cast<int32_t>(v)));
    for (size_t v = 0; v < vertices.size(); ++v)
        while (graph.LinesLeft(static_cast<int32_t>(v)) > 0) chains.push_back(graph.Walk(static_cast<int32_t>(v)));
    return chains;
}
