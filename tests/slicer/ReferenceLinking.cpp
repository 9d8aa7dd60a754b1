/*
 * Links a cut's loose lines into closed outlines by plain searching: equal points are welded, the
 * lines are walked end to end into polygons, and nearly straight points are dropped at the end.
 * When the weld or the walk fails, chain closing takes over from the same lines and vertices, and
 * can still give the layer up. The nearest-vertex scan stands apart, called by none of the other
 * functions here.
 */
#include "ReferenceLinking.h"

#include <cmath>

#include "slicer/ChainClosing.h"
#include "slicer/NestingOrientation.h"
#include "slicer/OutlineTracing.h"

std::vector<int32_t> FindNearestVerticesByScan(const std::vector<Vector2f>& vertices) {
    size_t n = vertices.size();
    std::vector<int32_t> nearest(n, 0);
    // Kept across the outer loop: a vertex with no other one nearer than 9999999 repeats the
    // answer of the vertex before it, and a lone vertex gets 0, its own index.
    int32_t found = 0;
    for (size_t j = 0; j < n; ++j) {
        float best = 9999999;
        for (size_t k = 0; k < n; ++k) {
            if (k == j) continue;
            float d = Distance(vertices[j], vertices[k]);
            // Strictly less, so the lowest index wins a tie: of points at x = 0, 1 and 2, the
            // middle one gets 0.
            if (d < best) {
                best = d;
                found = static_cast<int32_t>(k);
            }
        }
        nearest[j] = found;
    }
    return nearest;
}

// Returns false as soon as a walk meets no unused line before it is back at its start. Polygons
// closed until then stay in the list, so the caller has to clear them.
bool TraceOutlinesBySearch(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices,
                           std::vector<Polygon>& polygons, bool followDirection) {
    if (lines.empty()) return true;
    std::vector<bool> used(lines.size(), false);
    size_t current = 0;
    used[0] = true;
    for (;;) {
        int32_t start = lines[current].start;
        int32_t point = lines[current].end;
        Polygon polygon;
        polygon.points.push_back(vertices[point]);
        // Length walked along the lines' own directions less the length walked against them. The
        // first line always counts as along, since the walk begins at its start.
        double forward = Distance(vertices[start], vertices[point]);
        while (point != start) {
            // The list's size stands for "none found" and also ends both searches at the first
            // match; the second one runs only if the first found nothing.
            size_t found = lines.size();
            for (size_t i = 0; i < lines.size() && followDirection && found == lines.size(); ++i)
                if (!used[i] && lines[i].start == point) found = i;
            for (size_t i = 0; i < lines.size() && found == lines.size(); ++i)
                if (!used[i] && (lines[i].start == point || lines[i].end == point)) found = i;
            if (found == lines.size()) return false;
            int32_t next = lines[found].start == point ? lines[found].end : lines[found].start;
            double length = Distance(vertices[point], vertices[next]);
            forward += lines[found].start == point ? length : -length;
            current = found;
            point = next;
            used[current] = true;
            polygon.points.push_back(vertices[point]);
        }
        // One line of 1 mm walked along and 3 mm walked against give -2, so the outline is turned
        // round.
        if (followDirection && forward < 0) polygon.points = {polygon.points.rbegin(), polygon.points.rend()};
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
            // The turn alone would let long edges drift: two 100 mm edges meeting at 1 degree
            // differ by about 0.0003 squared, under a tolerance of 0.001, yet the corner lies 0.87
            // mm off the chord and stays.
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

bool LinkOutlinesByReference(CuttingPlane& plane, float lineWidth) {
    if (plane.vertices.empty()) return true;
    bool welded = WeldCoincidentVertices(plane.lines, plane.vertices);
    if (!welded || !TraceOutlinesBySearch(plane.lines, plane.vertices, plane.polygons, true)) {
        // Throws away what the walk closed before its dead end; chain closing starts over from all
        // the lines and would otherwise add the same outlines twice.
        plane.polygons.clear();
        ChainClosing closing = CloseOpenChains(plane.lines, plane.vertices, lineWidth, plane.polygons);
        plane.chainsClosed = closing.closed;
        plane.chainsDropped = closing.dropped;
        // Fails when nothing could be closed or more than half the length was dropped: 50 of 100
        // mm still passes, 51 does not.
        if (plane.polygons.empty() || closing.droppedLength > 0.5 * closing.length) return false;
    } else {
        OrientByNesting(plane.polygons, std::vector<bool>(plane.polygons.size(), false));
    }
    RemoveCollinearPointsByErasing(plane.polygons, 0.001f);
    return true;
}
