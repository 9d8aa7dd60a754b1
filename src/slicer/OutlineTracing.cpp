/*
 * Turns the loose line segments of a cut into closed outlines in two steps. The weld gives
 * vertices at exactly the same point one number, so that separately cut segments get common ends,
 * and it replaces lines and vertices together because the lines hold indices into the vertices.
 * The trace then tabulates the lines at each vertex and walks from line to line, marking each as
 * used, until it is back at the vertex it set out from.
 */
#include "slicer/OutlineTracing.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Packs the bits of both coordinates into one key, x in the upper half, so that sorting brings
// coincident vertices together. The order of the keys has no geometric meaning.
uint64_t PointBits(const Vector2f& point) {
    uint32_t bits[2];
    float x = point.x + 0.0f, y = point.y + 0.0f;  // -0 and 0 are one point
    std::memcpy(&bits[0], &x, 4);
    std::memcpy(&bits[1], &y, 4);
    return uint64_t(bits[0]) << 32 | bits[1];
}

// For every vertex, the number of the first vertex at exactly its point,
// counted among such first vertices.
std::vector<int32_t> WeldedNumbers(const std::vector<Vector2f>& vertices, std::vector<Vector2f>& kept) {
    std::vector<std::pair<uint64_t, int32_t>> sorted(vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k) sorted[k] = {PointBits(vertices[k]), static_cast<int32_t>(k)};
    // Equal keys sort by index, so each run of coincident vertices begins with its lowest index,
    // which the next loop hands down the run.
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> first(vertices.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        first[sorted[i].second] = i > 0 && sorted[i].first == sorted[i - 1].first ? first[sorted[i - 1].second]
                                                                                   : sorted[i].second;
    std::vector<int32_t> welded(vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k) {
        if (first[k] != static_cast<int32_t>(k)) {
            // first[k] is below k here, so its number is already set. Points A, B, A give first =
            // 0, 1, 0, welded = 0, 1, 0 and kept = A, B.
            welded[k] = welded[first[k]];
            continue;
        }
        welded[k] = static_cast<int32_t>(kept.size());
        kept.push_back(vertices[k]);
    }
    return welded;
}

}  // namespace

bool WeldCoincidentVertices(std::vector<CutLine>& lines, std::vector<Vector2f>& vertices) {
    std::vector<Vector2f> kept;
    std::vector<int32_t> welded = WeldedNumbers(vertices, kept);
    std::vector<CutLine> remaining;
    std::vector<int> ends(kept.size(), 0);
    for (const CutLine& line : lines) {
        CutLine w{welded[line.start], welded[line.end]};
        if (w.start == w.end) continue;
        ++ends[w.start];
        ++ends[w.end];
        remaining.push_back(w);
    }
    // With even counts everywhere, a walk entering any point but its start has used an odd number
    // of the lines there, so one is left to leave by.
    for (int count : ends)
        if (count % 2 != 0) return false;
    lines.swap(remaining);
    vertices.swap(kept);
    return true;
}

namespace {

// For every vertex, the lines that have it as an end, in increasing order.
class LinesAtVertex {
public:
    LinesAtVertex(const std::vector<CutLine>& lines, size_t vertexCount) : lines(lines), first(vertexCount + 1, 0) {
        for (const CutLine& line : lines) {
            ++first[line.start + 1];
            if (line.end != line.start) ++first[line.end + 1];
        }
        for (size_t v = 0; v < vertexCount; ++v) first[v + 1] += first[v];
        list.resize(first[vertexCount]);
        std::vector<size_t> filled(first.begin(), first.end() - 1);
        for (size_t i = 0; i < lines.size(); ++i) {
            list[filled[lines[i].start]++] = static_cast<int32_t>(i);
            if (lines[i].end != lines[i].start) list[filled[lines[i].end]++] = static_cast<int32_t>(i);
        }
    }

    // The first unused line in index order with point as one of its ends;
    // next receives the line's other end.  -1 when none.  With
    // followDirection, one leaving point in its own direction comes first:
    // where two outlines touch at a corner, each goes on along itself.
    int32_t Continuing(int32_t current, int32_t point, int32_t& next, const std::vector<bool>& used,
                       bool followDirection) const {
        for (size_t at = first[point]; at < first[point + 1]; ++at) {
            int32_t i = list[at];
            if (!followDirection || i == current || used[i] || lines[i].start != point) continue;
            next = lines[i].end;
            return i;
        }
        // A line found here may be walked against its direction, so next is whichever end is not
        // point.
        for (size_t at = first[point]; at < first[point + 1]; ++at) {
            int32_t i = list[at];
            if (i == current || used[i]) continue;
            next = lines[i].start == point ? lines[i].end : lines[i].start;
            return i;
        }
        return -1;
    }

private:
    const std::vector<CutLine>& lines;
    std::vector<size_t> first;
    std::vector<int32_t> list;
};

}  // namespace

bool TraceOutlines(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices,
                   std::vector<Polygon>& polygons, bool followDirection) {
    if (lines.empty()) return true;
    // Must come before the table is built, whose constructor uses the ends as indices unchecked.
    for (const CutLine& line : lines)
        if (line.start < 0 || line.end < 0 || size_t(line.start) >= vertices.size() ||
            size_t(line.end) >= vertices.size())
            return false;
    LinesAtVertex linesAt(lines, vertices.size());
    std::vector<bool> used(lines.size(), false);
    int32_t current = 0;
    used[0] = true;
    size_t firstUnused = 1;
    for (;;) {
        int32_t start = lines[current].start;
        int32_t point = lines[current].end;
        Polygon polygon;
        // The start vertex is added last, when the walk returns to it, so the closing point is not
        // repeated.
        polygon.points.push_back(vertices[point]);
        double forward = Distance(vertices[start], vertices[point]);
        while (point != start) {
            int32_t next = point;
            int32_t line = linesAt.Continuing(current, point, next, used, followDirection);
            if (line < 0) return false;  // stuck: every line at the point is used
            double length = Distance(vertices[point], vertices[next]);
            // Length walked along the lines minus length walked against them: 3 along, then 4 and
            // 5 against, gives -6, and the outline is reversed.
            forward += lines[line].start == point ? length : -length;
            current = line;
            point = next;
            used[current] = true;
            polygon.points.push_back(vertices[point]);
        }
        if (followDirection && forward < 0) std::reverse(polygon.points.begin(), polygon.points.end());
        polygons.push_back(std::move(polygon));
        while (firstUnused < lines.size() && used[firstUnused]) ++firstUnused;
        if (firstUnused == lines.size()) return true;
        current = static_cast<int32_t>(firstUnused);
        used[current] = true;
    }
}
