/*
 * Finds the vertex nearest to a query's point by hashing vertices into square cells. The
 * constructor sets the cell size from the bounding box and the count, then sorts the vertices into
 * one array, bucket by bucket. A search starts in the point's cell and widens ring by ring,
 * offering vertices to the query, until the gap to the unvisited cells rules out a nearer one or
 * the rings run out.
 */
#include "slicer/VertexGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool Finite(const Vector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Along an outline two vertex pairs lie about extent / count apart or more;
// a cell of several such spacings holds a few pairs.
constexpr double kSpacingsPerCell = 8;
// Enough cells per axis for any cut, few enough for 64-bit bucket keys.
constexpr double kMostCellsPerAxis = 1 << 30;

}  // namespace

VertexGrid::VertexGrid(const std::vector<Vector2f>& vertices) {
    double maxX = -INFINITY, maxY = -INFINITY;
    minX = INFINITY, minY = INFINITY;
    size_t count = 0;
    for (const Vector2f& v : vertices)
        if (Finite(v)) {
            minX = std::min(minX, double(v.x)), maxX = std::max(maxX, double(v.x));
            minY = std::min(minY, double(v.y)), maxY = std::max(maxY, double(v.y));
            ++count;
        }
    if (count == 0) return;
    double extent = std::max(maxX - minX, maxY - minY);
    // For 800 vertices over an extent of 100 the cell is 100 * 8 / 800 = 1 wide. When all vertices
    // share one point, the single default cell holds them.
    if (extent > 0) {
        cell = std::max(extent * kSpacingsPerCell / double(count), extent / kMostCellsPerAxis);
        columns = static_cast<int64_t>((maxX - minX) / cell) + 1;
        rows = static_cast<int64_t>((maxY - minY) / cell) + 1;
    }
    // Rounding in the cell arithmetic moves a cell's edge by far less than this.
    slack = 1e-9 * (std::fabs(minX) + std::fabs(minY) + extent);
    size_t buckets = 1;
    while (buckets < 2 * count) buckets *= 2;
    mask = buckets - 1;
    std::vector<uint32_t> bucketOf(vertices.size());
    start.assign(buckets + 1, 0);
    // Counting one place up lets the running sum below turn start[b] into bucket b's first entry:
    // counts 2, 0, 3 become 0, 2, 2, 5.
    for (size_t i = 0; i < vertices.size(); ++i)
        if (Finite(vertices[i])) {
            bucketOf[i] = static_cast<uint32_t>(Bucket(Column(vertices[i].x), Row(vertices[i].y)));
            ++start[bucketOf[i] + 1];
        }
    for (size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
    entries.resize(count);
    std::vector<uint32_t> filled(start.begin(), start.end() - 1);
    for (size_t i = 0; i < vertices.size(); ++i)
        if (Finite(vertices[i])) entries[filled[bucketOf[i]]++] = {vertices[i], static_cast<int32_t>(i)};
}

// Clamping gives a point beside the grid a border column.
int64_t VertexGrid::Column(double x) const {
    return std::clamp<int64_t>(static_cast<int64_t>(std::floor((x - minX) / cell)), 0, columns - 1);
}

int64_t VertexGrid::Row(double y) const {
    return std::clamp<int64_t>(static_cast<int64_t>(std::floor((y - minY) / cell)), 0, rows - 1);
}

size_t VertexGrid::Bucket(int64_t column, int64_t row) const {
    uint64_t key = static_cast<uint64_t>(column) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(row) * 0xC2B2AE3D27D4EB4Full;
    // The mask keeps only low bits, so the shift first mixes high bits into them.
    return static_cast<size_t>((key ^ (key >> 29)) & mask);
}

// A bucket may also hold vertices of other cells; considering them as well
// changes nothing, since the nearest of a larger set that contains the
// nearest vertex is that vertex.
void VertexGrid::VisitCell(int64_t column, int64_t row, NearestQuery& query) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return;
    size_t bucket = Bucket(column, row);
    for (uint32_t at = start[bucket]; at < start[bucket + 1]; ++at) query.Consider(entries[at].point, entries[at].index);
}

// The rows take the corners and the sides leave them out, so no cell is visited twice: ring 2 is 5
// + 5 + 3 + 3 = 16 cells. Ring 0 needs its own case, since both its rows are the same cell.
void VertexGrid::VisitRing(int64_t column, int64_t row, int64_t ring, NearestQuery& query) const {
    if (ring == 0) {
        VisitCell(column, row, query);
        return;
    }
    for (int64_t c = column - ring; c <= column + ring; ++c) {
        VisitCell(c, row - ring, query);
        VisitCell(c, row + ring, query);
    }
    for (int64_t r = row - ring + 1; r <= row + ring - 1; ++r) {
        VisitCell(column - ring, r, query);
        VisitCell(column + ring, r, query);
    }
}

double VertexGrid::GapOutside(int64_t column, int64_t row, int64_t ring, const Vector2f& p) const {
    double gap = std::numeric_limits<double>::infinity();
    if (column - ring > 0) gap = std::min(gap, p.x - (minX + double(column - ring) * cell));
    if (column + ring + 1 < columns) gap = std::min(gap, minX + double(column + ring + 1) * cell - p.x);
    if (row - ring > 0) gap = std::min(gap, p.y - (minY + double(row - ring) * cell));
    if (row + ring + 1 < rows) gap = std::min(gap, minY + double(row + ring + 1) * cell - p.y);
    return gap - slack;
}

bool VertexGrid::Search(NearestQuery& query) const {
    if (entries.empty() || !Finite(query.p)) return true;
    int64_t column = Column(query.p.x), row = Row(query.p.y);
    for (int64_t ring = 0; ring <= kMostRings; ++ring) {
        VisitRing(column, row, ring, query);
        double gap = GapOutside(column, row, ring, query.p);
        if (std::isinf(gap) || !query.MayReach(gap)) return true;
    }
    return false;
}
