#include "slicer/OutlineTracing.h"

std::vector<int32_t> FindNearestVertices(const std::vector<Vector2f>& vertices) {
    size_t n = vertices.size();
    std::vector<int32_t> nearest(n, 0);
    int32_t found = 0;
    for (size_t j = 0; j < n; ++j) {
        float best = 9999999;
        for (size_t k = 0; k < n; ++k) {
            if (k == j) continue;
            float d = Distance(vertices[j], vertices[k]);
            if (d < best) {
                best = d;
                found = static_cast<int32_t>(k);
            }
        }
        nearest[j] = found;
    }
    return nearest;
}

void MergeNearestVertices(std::vector<int32_t>& nearest, std::vector<CutLine>& lines,
                          std::vector<Vector2f>& vertices) {
    size_t n = vertices.size();
    for (size_t k = 0; k < n; ++k)
        if (nearest[k] > 0 && nearest[nearest[k]] > 0) nearest[nearest[k]] = -static_cast<int32_t>(k);
    for (CutLine& line : lines) {
        if (nearest[line.end] < 1) line.end = -nearest[line.end];
        if (nearest[line.start] < 1) line.start = -nearest[line.start];
    }
    std::vector<int32_t> renumbered(n, 0);
    std::vector<Vector2f> kept;
    kept.reserve(n);
    // A vertex other than 0 whose value is 0 counts as a copy of vertex 0:
    // the redirection above has moved every line end away from it.
    for (size_t k = 0; k < n; ++k)
        if (k == 0 || nearest[k] > 0) {
            renumbered[k] = static_cast<int32_t>(kept.size());
            kept.push_back(vertices[k]);
        }
    for (CutLine& line : lines) {
        line.start = renumbered[line.start];
        line.end = renumbered[line.end];
    }
    vertices.swap(kept);
}

namespace {

// The first line after skipping current, in index order, that has point as
// one of its ends; next receives the line's other end.  -1 when none.
int32_t FindContinuingLine(const std::vector<CutLine>& lines, int32_t current, int32_t point, int32_t& next) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (static_cast<int32_t>(i) == current) continue;
        if (lines[i].start == point) {
            next = lines[i].end;
            return static_cast<int32_t>(i);
        }
        if (lines[i].end == point) {
            next = lines[i].start;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

}  // namespace

bool TraceOutlines(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices,
                   std::vector<Polygon>& polygons) {
    if (lines.empty()) return true;
    std::vector<bool> used(lines.size(), false);
    int32_t current = 0;
    used[0] = true;
    size_t firstUnused = 1;
    for (;;) {
        int32_t start = lines[current].start;
        int32_t point = lines[current].end;
        Polygon polygon;
        polygon.points.push_back(vertices[point]);
        size_t limit = lines.size() + 100;
        while (point != start) {
            if (limit == 0) return false;
            int32_t next = point;
            int32_t line = FindContinuingLine(lines, current, point, next);
            if (line < 0) return false;  // stuck: the walk could only repeat until the limit
            current = line;
            point = next;
            used[current] = true;
            polygon.points.push_back(vertices[point]);
            --limit;
        }
        polygons.push_back(std::move(polygon));
        while (firstUnused < lines.size() && used[firstUnused]) ++firstUnused;
        if (firstUnused == lines.size()) return true;
        current = static_cast<int32_t>(firstUnused);
        used[current] = true;
    }
}
