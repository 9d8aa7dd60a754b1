#include "slicer/CuttingPlane.h"

#include <cmath>

#include "geometry/Matrix4f.h"
#include "geometry/STLModel.h"
#include "ports/SliceDrawing.h"
#include "slicer/SliceIndex.h"

namespace {

void StartCut(CuttingPlane& plane, const Vector2f& min, const Vector2f& max) {
    plane.lines.clear();
    plane.vertices.clear();
    plane.polygons.clear();
    plane.Min = min;
    plane.Max = max;
}

Vector2f FlatCorner(const Matrix4f& transform, const Vector3f& corner) {
    Vector3f p = transform.transformPoint(corner);
    return {p.x, p.y};
}

}  // namespace

void CuttingPlane::Cut(const STLModel& model, float z, const Matrix4f& transform) {
    StartCut(*this, FlatCorner(transform, model.Min), FlatCorner(transform, model.Max));
    for (const Triangle& triangle : model.triangles)
        CutPlacedTriangle(PlaceTriangle(triangle, transform), z, vertices, lines);
}

void CuttingPlane::Cut(const SliceIndex& index, float z) {
    StartCut(*this, index.Min, index.Max);
    SliceIndex::Range candidates = index.Candidates(z);
    // Most candidates cross the plane, each with two cut points and a line.
    vertices.reserve(2 * candidates.size());
    lines.reserve(candidates.size());
    for (int32_t i : candidates) CutPlacedTriangle(index.Placed(i), z, vertices, lines);
}

namespace {

// A point farther than this from the chord of its neighbours stays, however
// small its turn: between long edges a small turn is a real bend.
constexpr double kMostDeviation = 0.01;

bool NearChord(const Vector2f& prev, const Vector2f& cur, const Vector2f& next) {
    double cx = double(next.x) - prev.x, cy = double(next.y) - prev.y;
    double px = double(cur.x) - prev.x, py = double(cur.y) - prev.y;
    double chord = std::sqrt(cx * cx + cy * cy);
    double deviation = chord > 0 ? std::fabs(cx * py - cy * px) / chord : std::sqrt(px * px + py * py);
    return deviation <= kMostDeviation;
}

}  // namespace

// In one pass: the points kept so far come before the current one and the
// points not yet tested after it, so the current point's neighbours are the
// last kept point (the list's last point while none is kept) and the next
// untested point (the first kept point at the end).
void RemoveCollinearPoints(std::vector<Polygon>& polygons, float tolerance) {
    for (Polygon& polygon : polygons) {
        const std::vector<Vector2f>& points = polygon.points;
        size_t n = points.size();
        std::vector<Vector2f> kept;
        kept.reserve(n);
        for (size_t j = 0; j < n; ++j) {
            const Vector2f& cur = points[j];
            const Vector2f& prev = kept.empty() ? points[n - 1] : kept.back();
            const Vector2f& next = j + 1 < n ? points[j + 1] : (kept.empty() ? cur : kept.front());
            Vector2f d1 = (cur - prev).normalized();
            Vector2f d2 = (next - cur).normalized();
            if (!((d1 - d2).lengthSquared() < tolerance) || !NearChord(prev, cur, next)) kept.push_back(cur);
        }
        polygon.points.swap(kept);
    }
}

namespace {

// Points nearer than this to the extreme point tell nothing of the turn there.
constexpr float kNearPoint = 1e-4f;

}  // namespace

double SignedArea(const std::vector<Vector2f>& points) {
    double sum = 0;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        sum += double(points[j].x) * points[i].y - double(points[i].x) * points[j].y;
    return sum;
}

size_t NeighbourApart(const std::vector<Vector2f>& points, size_t i, int step, float apart) {
    size_t n = points.size();
    size_t j = i;
    for (size_t tried = 1; tried < n; ++tried) {
        j = (j + n + step) % n;
        if (!((points[j] - points[i]).length() < apart)) return j;
    }
    return i;
}

int UpdateHoleFlag(Polygon& polygon) {
    const std::vector<Vector2f>& points = polygon.points;
    size_t n = points.size();
    if (n == 0) return 0;
    Vector2f reference(-6000, -6000);
    size_t r = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vector2f& p = points[i];
        if (p.x > reference.x || (p.x == reference.x && p.y > reference.y)) {
            reference = p;
            r = i;
        }
    }
    // The turn at the extreme point, past repeated and nearly repeated
    // points; where even that is straight, the whole outline's area decides.
    const Vector2f& prev = points[NeighbourApart(points, r, -1, kNearPoint)];
    const Vector2f& cur = points[r];
    const Vector2f& next = points[NeighbourApart(points, r, +1, kNearPoint)];
    float turn = Cross(cur - prev, next - prev);
    polygon.hole = turn != 0 ? turn > 0 : SignedArea(points) > 0;
    return static_cast<int>(r);
}

void CuttingPlane::DrawCut(float z, bool drawVertexNumbers, bool drawLineNumbers, SliceDrawing* drawing) const {
    if (!drawing) return;
    auto vertex = [this](int32_t i) {
        return i >= 0 && static_cast<size_t>(i) < vertices.size() ? vertices[i] : Vector2f();
    };
    std::vector<Vector2f> ends;
    ends.reserve(lines.size() * 2);
    for (const CutLine& line : lines) {
        ends.push_back(vertex(line.start));
        ends.push_back(vertex(line.end));
    }
    drawing->SetColour(1, 0, 0, 1);
    drawing->DrawLines(ends, z);
    drawing->SetColour(1, 1, 0, 1);
    drawing->SetPointSize(2);
    drawing->DrawPoints(ends, z);
    if (drawVertexNumbers)
        for (const Polygon& polygon : offsetPolygons)
            for (size_t i = 0; i < polygon.points.size(); ++i)
                DrawLabel(std::to_string(i), polygon.points[i].x, polygon.points[i].y, z, drawing);
    if (drawLineNumbers)
        for (size_t i = 0; i < lines.size(); ++i) {
            Vector2f middle = (ends[2 * i] + ends[2 * i + 1]) * 0.5f;
            DrawLabel(std::to_string(i), middle.x, middle.y, z, drawing);
        }
}

void DrawLabel(const std::string& text, float x, float y, float z, SliceDrawing* drawing) {
    if (drawing) drawing->DrawLabel(text.substr(0, 99), x, y, z);
}
