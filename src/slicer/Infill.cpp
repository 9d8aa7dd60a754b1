#include "slicer/Infill.h"

#include <algorithm>
#include <cmath>

#include "geometry/Intersection.h"
#include "ports/SliceDrawing.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void CollectHits(const std::vector<Polygon>& boundary, const Vector2f& p1, const Vector2f& p2,
                 std::vector<InfillHit>& hits) {
    hits.clear();
    for (const Polygon& polygon : boundary) {
        size_t n = polygon.points.size();
        for (size_t j = 0; j < n; ++j)
            if (auto hit = IntersectScanLine(p1, p2, polygon.points[j], polygon.points[(j + 1) % n]))
                if (std::isfinite(hit->d)) hits.push_back({hit->point, hit->d});  // sortable
    }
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
        hits.erase(hits.begin() + i);
        if (m != 0 && m != hits.size() - 1) hits.erase(hits.begin() + m);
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
    if (!(distance > 0)) return;
    SliceDrawing* debugDrawing = debug ? drawing : nullptr;
    float r = std::max(plane.Max.x, plane.Max.y);
    float h = std::min(plane.Min.x, plane.Min.y);
    float s = std::sqrt(2.0f) * (r - h) * 0.5f;
    Vector2f c = (plane.Min + plane.Max) / 2;
    float a = static_cast<float>(rotation / 180 * kPi + layerNr * rotationPerLayer / 180 * kPi);
    Vector2f dir(std::cos(a), std::sin(a));
    Vector2f across(-std::sin(a), std::cos(a));

    std::vector<InfillHit> hits;
    bool debugLineDone = false;
    for (float o = -s; o < s; o += distance) {
        Vector2f p1 = c + dir * s + across * o;
        Vector2f p2 = c - dir * s + across * o;
        bool debugLine = debugDrawing && !debugLineDone && o >= 0;
        if (debugDrawing) {
            debugDrawing->SetColour(0, 0.2f, 0, 1);
            debugDrawing->DrawLines({p1, p2}, z);
        }
        CollectHits(plane.offsetPolygons, p1, p2, hits);
        if (debugLine) DrawDebugHits(debugDrawing, hits, z);
        RemoveDoubleHits(hits);
        if (hits.size() % 2 == 0)
            for (size_t i = 0; i < hits.size(); ++i) {
                infill.push_back(hits[i].point);
                if (debugLine) DrawDebugOutput(debugDrawing, hits[i].point, i, z);
            }
        if (debugLine) {
            debugDrawing->SetPointSize(1);
            debugLineDone = true;
        }
        if (o + distance == o) break;  // the step no longer moves the line
    }
}
