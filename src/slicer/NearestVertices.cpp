#include <algorithm>
#include <cmath>
#include <numeric>

#include "slicer/OutlineTracing.h"

namespace {

constexpr float kFarthest = 9999999;

// A 2-d tree over the vertices with finite coordinates (the others are
// never nearer than kFarthest to anything).  A query gives the same vertex
// as comparing with every vertex in index order: the smallest distance, as
// computed by Distance, and the lowest index among equal distances.
class VertexTree {
public:
    explicit VertexTree(const std::vector<Vector2f>& vertices) : vertices(vertices) {
        for (size_t i = 0; i < vertices.size(); ++i)
            if (std::isfinite(vertices[i].x) && std::isfinite(vertices[i].y))
                order.push_back({vertices[i], static_cast<int32_t>(i)});
        nodes.reserve(2 * order.size() / kLeafSize + 1);
        if (!order.empty()) Build(0, order.size());
    }

    // The nearest vertex other than j, or -1 when none is nearer than kFarthest.
    int32_t Nearest(int32_t j) const {
        const Vector2f& p = vertices[j];
        Query query{j, p, kFarthest, -1};
        if (!nodes.empty() && std::isfinite(p.x) && std::isfinite(p.y)) Visit(0, query);
        return query.found;
    }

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

    struct Query {
        int32_t j;
        Vector2f p;
        float best;
        int32_t found;
    };

    static float Coordinate(const Vector2f& v, int axis) { return axis == 0 ? v.x : v.y; }

    size_t Build(size_t begin, size_t end) {
        size_t index = nodes.size();
        nodes.push_back({begin, end});
        if (end - begin <= kLeafSize) return index;
        float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (size_t i = begin; i < end; ++i) {
            const Vector2f& v = order[i].point;
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
        int axis = double(maxX) - minX >= double(maxY) - minY ? 0 : 1;
        size_t middle = begin + (end - begin) / 2;
        std::nth_element(order.begin() + begin, order.begin() + middle, order.begin() + end,
                         [axis](const Entry& a, const Entry& b) {
                             return Coordinate(a.point, axis) < Coordinate(b.point, axis);
                         });
        float split = Coordinate(order[middle].point, axis);
        size_t low = Build(begin, middle);
        size_t high = Build(middle, end);
        nodes[index].axis = axis;
        nodes[index].split = split;
        nodes[index].low = low;
        nodes[index].high = high;
        return index;
    }

    static void Consider(const Entry& entry, Query& query) {
        int32_t k = entry.index;
        if (k == query.j) return;
        float d = Distance(query.p, entry.point);
        if (d < query.best || (query.found >= 0 && d == query.best && k < query.found)) {
            query.best = d;
            query.found = k;
        }
    }

    // Whether a vertex at least gap away along one axis may still come out
    // at most best away once the distance is rounded to float.
    static bool MayReach(double gap, float best) { return gap <= best * (1 + 1e-5) + 1e-20; }

    void Visit(size_t index, Query& query) const {
        const Node& node = nodes[index];
        if (node.axis < 0) {
            for (size_t i = node.begin; i < node.end; ++i) Consider(order[i], query);
            return;
        }
        double gap = double(Coordinate(query.p, node.axis)) - node.split;
        size_t nearSide = gap <= 0 ? node.low : node.high;
        size_t farSide = gap <= 0 ? node.high : node.low;
        Visit(nearSide, query);
        if (MayReach(std::fabs(gap), query.best)) Visit(farSide, query);
    }

    const std::vector<Vector2f>& vertices;
    std::vector<Entry> order;
    std::vector<Node> nodes;
};

}  // namespace

std::vector<int32_t> FindNearestVertices(const std::vector<Vector2f>& vertices) {
    VertexTree tree(vertices);
    std::vector<int32_t> nearest(vertices.size(), 0);
    int32_t found = 0;
    for (size_t j = 0; j < vertices.size(); ++j) {
        int32_t k = tree.Nearest(static_cast<int32_t>(j));
        if (k >= 0) found = k;
        nearest[j] = found;
    }
    return nearest;
}
