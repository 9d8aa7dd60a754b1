#include <memory>

#include "slicer/OutlineTracing.h"
#include "slicer/VertexGrid.h"
#include "slicer/VertexTree.h"

// The grid answers nearly every query; the tree, made only when needed,
// answers those whose nearest vertex may lie beyond the grid's few rings.
std::vector<int32_t> FindNearestVertices(const std::vector<Vector2f>& vertices) {
    VertexGrid grid(vertices);
    std::unique_ptr<VertexTree> tree;
    std::vector<int32_t> nearest(vertices.size(), 0);
    int32_t found = 0;
    for (size_t j = 0; j < vertices.size(); ++j) {
        NearestQuery query{static_cast<int32_t>(j), vertices[j]};
        if (!grid.Search(query)) {
            if (!tree) tree = std::make_unique<VertexTree>(vertices);
            query = NearestQuery{static_cast<int32_t>(j), vertices[j]};
            tree->Search(query);
        }
        if (query.found >= 0) found = query.found;
        nearest[j] = found;
    }
    return nearest;
}
