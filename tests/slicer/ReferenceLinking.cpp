#include "ReferenceLinking.h"

#include <cmath>

#include "slicer/OutlineTracing.h"

std::vector<int32_t> FindNearestVerticesByScan(const std::vector<Vector2f>& vertices) {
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

bool TraceOutlinesBySearch(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices,
                           std::vector<Polygon>& polygons) {
    if (lines.empty()) return true;
    std::vector<bool> used(lines.size(), false);
    size_t current = 0;
    used[0] = true;
    for (;;) {
        int32_t start = lines[current].start;
        int32_t point = lines[current].end;
        Polygon polygon;
        polygon.points.push_back(vertices[point]);
        size_t limit = lines.size() + 100;
        while (point != start) {
            if (limit == 0) return false;
            for (size_t i = 0; i < lines.size(); ++i) {
                if (i == current) continue;
                if (lines[i].start == point) {
                    point = lines[i].end;
                    current = i;
                    break;
                }
                if (lines[i].end == point) {
                    point = lines[i].start;
                    current = i;
                    break;
                }
            }
            used[current] = true;
            polygon.points.push_back(vertices[point]);
            --limit;
        }
        polygons.push_back(polygon);
        size_t next = 0;
        while (next < lines.size() && used[next]) ++next;
        if (next == lines.size()) return true;
        current = next;
        used[current] = true;
    }
}

void RemoveCollinearPointsByErasing(std::vector<Polygon>& polygons, float tolerance) {
    for (Polygon& polygon : polygons) {
        std::vector<Vector2f>& points = polygon.points;
        for (size_t j = 0; j < points.size();) {
            size_t n = points.size();
            const Vector2f& prev = points[(n + j - 1) % n];
            const Vector2f& cur = points[j];
            const Vector2f& next = points[(j + 1) % n];
            Vector2f d1 = (cur - prev).normalized();
            Vector2f d2 = (next - cur).normalized();
            // Its distance from the line through its neighbours (or from
            // them, where they coincide).
            double ax = double(next.x) - prev.x, ay = double(next.y) - prev.y;
            double bx = double(cur.x) - prev.x, by = double(cur.y) - prev.y;
            double chord = std::hypot(ax, ay);
            double deviation = chord > 0 ? std::fabs(ax * by - ay * bx) / chord : std::hypot(bx, by);
            if ((d1 - d2).lengthSquared() < tolerance && deviation <= 0.01)
                points.erase(points.begin() + j);
            else
                ++j;
        }
    }
}

bool LinkOutlinesByReference(CuttingPlane& plane) {
    if (plane.vertices.empty()) return true;
    std::vector<int32_t> nearest = FindNearestVerticesByScan(plane.vertices);
    MergeNearestVertices(nearest, plane.lines, plane.vertices);
    if (!TraceOutlinesBySearch(plane.lines, plane.vertices, plane.polygons)) return false;
    RemoveCollinearPointsByErasing(plane.polygons, 0.001f);
    return true;
}
