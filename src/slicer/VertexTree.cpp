/*
 * Answers nearest-vertex queries with a tree that halves the vertices at the median of their wider
 * axis until at most kLeafSize remain. Building reorders one array that the nodes refer to by
 * range, so each entry carries its vertex's original index. A search goes down the query's side
 * first and enters the other only if it may still matter.
 */
#include "slicer/VertexTree.h"

#include <algorithm>
#include <cmath>

namespace {

float Coordinate(const Vector2f& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

VertexTree::VertexTree(const std::vector<Vector2f>& vertices) {
    for (size_t i = 0; i < vertices.size(); ++i)
        if (std::isfinite(vertices[i].x) && std::isfinite(vertices[i].y))
            order.push_back({vertices[i], static_cast<int32_t>(i)});
    nodes.reserve(2 * order.size() / kLeafSize + 1);
    if (!order.empty()) Build(0, order.size());
}

void VertexTree::Search(NearestQuery& query) const {
    if (!nodes.empty() && std::isfinite(query.p.x) && std::isfinite(query.p.y)) Visit(0, query);
}

size_t VertexTree::Build(size_t begin, size_t end) {
    size_t index = nodes.size();
    nodes.push_back({begin, end});
    if (end - begin <= kLeafSize) return index;
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (size_t i = begin; i < end; ++i) {
        const Vector2f& v = order[i].point;
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    // The subtraction is in double because the difference of two large floats can overflow.
    int axis = double(maxX) - minX >= double(maxY) - minY ? 0 : 1;
    size_t middle = begin + (end - begin) / 2;
    std::nth_element(order.begin() + begin, order.begin() + middle, order.begin() + end,
                     [axis](const Entry& a, const Entry& b) {
                         return Coordinate(a.point, axis) < Coordinate(b.point, axis);
                     });
    // Read before the recursion, which reorders the upper half and may move another vertex to
    // middle.
    float split = Coordinate(order[middle].point, axis);
    size_t low = Build(begin, middle);
    size_t high = Build(middle, end);
    // Written by index, since the recursive calls may have reallocated nodes.
    nodes[index].axis = axis;
    nodes[index].split = split;
    nodes[index].low = low;
    nodes[index].high = high;
    return index;
}

void VertexTree::Visit(size_t index, NearestQuery& query) const {
    const Node& node = nodes[index];
    if (node.axis < 0) {
        for (size_t i = node.begin; i < node.end; ++i) query.Consider(order[i].point, order[i].index);
        return;
    }
    // Vertices equal to split may lie in either half, yet nothing across the split is nearer than
    // the absolute gap.
    double gap = double(Coordinate(query.p, node.axis)) - node.split;
    size_t nearSide = gap <= 0 ? node.low : node.high;
    size_t farSide = gap <= 0 ? node.high : node.low;
    Visit(nearSide, query);
    if (query.MayReach(std::fabs(gap))) Visit(farSide, query);
}
