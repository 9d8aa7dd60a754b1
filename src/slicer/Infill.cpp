/*
 * Fills closed outlines with parallel segments by the even-odd rule. The scan lines span a square
 * round the middle of the plane's bounds, and the outline edges are first listed by the lines they
 * may meet, so that a line is tested only against its own list. A line's hits are then sorted
 * along it, hits doubled at outline points are thinned out, and the rest are appended in order,
 * two to a segment. A line left with an odd number of hits adds nothing.
 */
#include "slicer/Infill.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/Intersection.h"
#include "ports/SliceDrawing.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The scan lines' offsets across, o = -s, -s + distance, ... while o < s.
std::vector<float> LineOffsets(float s, float distance) {
    std::vector<float> offsets;
    // The offsets must come out ascending, as LinesReaching searches them by bisection. With s =
    // 10 and distance = 4 they are -10, -6, -2, 2 and 6.
    for (float o = -s; o < s; o += distance) {
        offsets.push_back(o);
        if (o + distance == o) break;  // the step no longer moves the line
    }
    return offsets;
}

// The boundary's edges by the scan lines that may meet them, each line's in
// boundary order.  A line meets an edge only where the edge reaches across
// to the line's offset: within the snap distance of the tests at the
// line's ends, and the rounding of the line's points, both far below the
// margin.  An edge whose reach is not a number is listed for every line.
class EdgesByLine {
public:
    // Points into the boundary's own polygons, so these must outlive the lists and keep their
    // points unmoved.
    struct Edge {
        const Vector2f* from;
        const Vector2f* to;
    };

    EdgesByLine(const std::vector<Polygon>& boundary, const std::vector<float>& offsets, const Vector2f& c,
                const Vector2f& across, float s)
        : start(offsets.size() + 1, 0) {
        std::vector<std::pair<size_t, size_t>> reach;
        std::vector<Edge> edges;
        for (const Polygon& polygon : boundary) {
            size_t n = polygon.points.size();
            for (size_t j = 0; j < n; ++j) {
                const Vector2f& a = polygon.points[j];
                const Vector2f& b = polygon.points[(j + 1) % n];
                edges.push_back({&a, &b});
                reach.push_back(LinesReaching(offsets, a, b, c, across, s));
                // Counts line k's edges one place up, in start[k + 1], so that the running sum
                // below turns the counts into where each list begins: lists of 2, 0 and 1 edges
                // give start = 0, 2, 2, 3.
                for (size_t k = reach.back().first; k < reach.back().second; ++k) ++start[k + 1];
            }
        }
        for (size_t k = 0; k < offsets.size(); ++k) start[k + 1] += start[k];
        listed.resize(start.back());
        // A moving copy of the beginnings: each edge goes into the next free place of its lines'
        // lists, while start itself stays intact for begin and end.
        std::vector<size_t> filled(start.begin(), start.end() - 1);
        for (size_t e = 0; e < edges.size(); ++e)
            for (size_t k = reach[e].first; k < reach[e].second; ++k) listed[filled[k]++] = edges[e];
    }

    const Edge* begin(size_t line) const { return listed.data() + start[line]; }
    const Edge* end(size_t line) const { return listed.data() + start[line + 1]; }

private:
    // Returns the half-open range of line indices whose offsets lie between the edge's two ends,
    // measured along across from c, widened by the margin. With c at the origin, across = (0, 1)
    // and s = 10, an edge from (0, 1) to (0, 3) has scale 14 and margin 0.0514, so it is listed
    // for offsets from 0.9486 to 3.0514.
    static std::pair<size_t, size_t> LinesReaching(const std::vector<float>& offsets, const Vector2f& a,
                                                   const Vector2f& b, const Vector2f& c, const Vector2f& across,
                                                   float s) {
        double ta = (double(a.x) - c.x) * across.x + (double(a.y) - c.y) * across.y;
        double tb = (double(b.x) - c.x) * across.x + (double(b.y) - c.y) * across.y;
        if (!std::isfinite(ta) || !std::isfinite(tb)) return {0, offsets.size()};
        double scale = double(s) + std::fabs(c.x) + std::fabs(c.y) + std::fabs(a.x) + std::fabs(a.y) +
                       std::fabs(b.x) + std::fabs(b.y);
        double margin = 0.05 + 1e-4 * scale;
        double low = std::min(ta, tb) - margin, high = std::max(ta, tb) + margin;
        auto first = std::lower_bound(offsets.begin(), offsets.end(), low,
                                      [](float o, double value) { return double(o) < value; });
        auto last = std::upper_bound(first, offsets.end(), high,
                                     [](double value, float o) { return value < double(o); });
        return {static_cast<size_t>(first - offsets.begin()), static_cast<size_t>(last - offsets.begin())};
    }

    std::vector<size_t> start;
    std::vector<Edge> listed;
};

void CollectHits(const EdgesByLine& edges, size_t line, const Vector2f& p1, const Vector2f& p2,
                 std::vector<InfillHit>& hits) {
    hits.clear();
    for (const EdgesByLine::Edge* edge = edges.begin(line); edge != edges.end(line); ++edge)
        if (auto hit = IntersectScanLine(p1, p2, *edge->from, *edge->to))
            if (std::isfinite(hit->d)) hits.push_back({hit->point, hit->d});  // sortable
    // Being stable, the sort leaves hits at equal distances in boundary order, so the result is
    // the same on every run.
    std::stable_sort(hits.begin(), hits.end(), [](const InfillHit& a, const InfillHit& b) { return a.d < b.d; });
}

// Two hits at one place are an outline point met by both of its edges: at
// the ends of the line one of them stays, elsewhere both go.
void RemoveDoubleHits(std::vector<InfillHit>& hits) {
    size_t m = 0;
    while (m < hits.size()) {
        // The hits are sorted, so once a later hit is 0.0001 away all after it are.
        size_t i = m + 1;
        while (i < hits.size() && !(std::fabs(hits[m].d - hits[i].d) < 0.0001)) {
            if (hits[i].d - hits[m].d >= 0.0001) i = hits.size();
            else ++i;
        }
        if (i == hits.size()) {
            ++m;
            continue;
        }
        // The later hit goes first, which leaves index m valid. The size tested next is already
        // the smaller one: distances 0, 5, 5, 9 become 0, 5, 9 and then 0, 9, while 0, 0, 9 stops
        // at 0, 9.
        hits.erase(hits.begin() + i);
        if (m != 0 && m != hits.size() - 1) hits.erase(hits.begin() + m);
        // Erasing shifts the hits and may make another one the last, so the search starts over.
        m = 0;
    }
}

void DrawDebugHits(SliceDrawing* drawing, const std::vector<InfillHit>& hits, float z) {
    std::vector<Vector2f> points;
    for (const InfillHit& hit : hits) points.push_back(hit.point);
    drawing->SetColour(1, 1, 1, 1);
    drawing->SetPointSize(4);
    drawing->DrawPoints(points, z);
}

void DrawDebugOutput(SliceDrawing* drawing, const Vector2f& point, size_t outputIndex, float z) {
    static const float colours[7][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}};
    // The first 14 points run through the seven colours twice; later ones keep the colour set
    // last.
    if (outputIndex < 14) {
        const float* c = colours[outputIndex % 7];
        drawing->SetColour(c[0], c[1], c[2], 1);
    }
    drawing->SetPointSize(10);
    drawing->DrawPoints({point}, z);
}

}  // namespace

void MakeInfill(const CuttingPlane& plane, std::vector<Vector2f>& infill, int layerNr, float z, float distance,
                float rotation, float rotationPerLayer, bool debug, SliceDrawing* drawing) {
    // Written as a negation so that NaN is turned away too; a negative step would move the offsets
    // away from s.
    if (!(distance > 0)) return;
    SliceDrawing* debugDrawing = debug ? drawing : nullptr;
    float r = std::max(plane.Max.x, plane.Max.y);
    float h = std::min(plane.Min.x, plane.Min.y);
    // Half the diagonal of a square as wide as the largest bound less the smallest, so the lines
    // cover the box from Min to Max at any rotation. Bounds (0, 0) to (100, 50) give s = 70.7,
    // where the box's own half diagonal is 55.9.
    float s = std::sqrt(2.0f) * (r - h) * 0.5f;
    Vector2f c = (plane.Min + plane.Max) / 2;
    float a = static_cast<float>(rotation / 180 * kPi + layerNr * rotationPerLayer / 180 * kPi);
    Vector2f dir(std::cos(a), std::sin(a));
    Vector2f across(-std::sin(a), std::cos(a));

    std::vector<float> offsets = LineOffsets(s, distance);
    // Takes the same c, across and s as the scan lines below; with others the lists would not
    // match the lines they are asked for.
    EdgesByLine edges(plane.offsetPolygons, offsets, c, across, s);
    std::vector<InfillHit> hits;
    bool debugLineDone = false;
    for (size_t line = 0; line < offsets.size(); ++line) {
        float o = offsets[line];
        Vector2f p1 = c + dir * s + across * o;
        Vector2f p2 = c - dir * s + across * o;
        // The hits are drawn for one line only, the first at or past the middle.
        bool debugLine = debugDrawing && !debugLineDone && o >= 0;
        if (debugDrawing) {
            debugDrawing->SetColour(0, 0.2f, 0, 1);
            debugDrawing->DrawLines({p1, p2}, z);
        }
        CollectHits(edges, line, p1, p2, hits);
        if (debugLine) DrawDebugHits(debugDrawing, hits, z);
        RemoveDoubleHits(hits);
        // Sorted hits alternate between entering and leaving the outlines, so hits 0 and 1 bound
        // one segment, 2 and 3 the next. An odd count breaks that pairing, and appending it would
        // also shift the pairs of every later line.
        if (hits.size() % 2 == 0)
            for (size_t i = 0; i < hits.size(); ++i) {
                infill.push_back(hits[i].point);
                if (debugLine) DrawDebugOutput(debugDrawing, hits[i].point, i, z);
            }
        if (debugLine) {
            debugDrawing->SetPointSize(1);
            debugLineDone = true;
        }
    }
}
