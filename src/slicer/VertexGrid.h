#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Vector2f.h"
#include "slicer/NearestQuery.h"

// The vertices with finite coordinates hashed into square cells a few
// vertex spacings wide.  The vertices of a cut lie along its outlines, mostly
// in pairs at one point, so most searches end in the vertex's own cell.
class VertexGrid {
public:
    explicit VertexGrid(const std::vector<Vector2f>& vertices);

    // Searches the rings of cells around the query's point, nearest first,
    // until no farther cell can hold a nearer vertex.  False when that takes
    // more than a few rings (a lone vertex far from the others): the query
    // is then unfinished and the caller completes it another way.
    bool Search(NearestQuery& query) const;

private:
    static constexpr int64_t kMostRings = 6;

    int64_t Column(double x) const;
    int64_t Row(double y) const;
    size_t Bucket(int64_t column, int64_t row) const;
    void VisitCell(int64_t column, int64_t row, NearestQuery& query) const;
    void VisitRing(int64_t column, int64_t row, int64_t ring, NearestQuery& query) const;
    // How near to the query's point a vertex outside the square of rings
    // 0 ... ring can be; infinite when that square covers the grid.
    double GapOutside(int64_t column, int64_t row, int64_t ring, const Vector2f& p) const;

    double minX = 0, minY = 0, cell = 1, slack = 0;
    int64_t columns = 1, rows = 1;
    struct Entry {
        Vector2f point;
        int32_t index;
    };
    // The vertices bucket by bucket: bucket b holds entries[start[b]] up to
    // entries[start[b + 1]].
    std::vector<uint32_t> start;
    std::vector<Entry> entries;
    size_t mask = 0;
};
