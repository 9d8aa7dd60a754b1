#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Vector2f.h"
#include "slicer/NearestQuery.h"

// A 2-d tree over the vertices with finite coordinates (the others are
// never nearer than kFarthest to anything).  A query gives the same vertex
// as comparing with every vertex in index order.
class VertexTree {
public:
    explicit VertexTree(const std::vector<Vector2f>& vertices);

    // Completes the query: afterwards it holds the nearest vertex other than
    // its own, or -1 when none is nearer than kFarthest.
    void Search(NearestQuery& query) const;

private:
    static constexpr size_t kLeafSize = 8;

    struct Node {
        size_t begin, end;  // range of order
        int axis = -1;      // -1 for a leaf
        float split = 0;
        size_t low = 0, high = 0;  // children
    };

    struct Entry {
        Vector2f point;
        int32_t index;
    };

    size_t Build(size_t begin, size_t end);
    void Visit(size_t index, NearestQuery& query) const;

    std::vector<Entry> order;
    std::vector<Node> nodes;
};
