#include <vector>

#include "ports/SliceDrawing.h"
#include "slicer/CuttingPlane.h"
#include "slicer/OutlineTracing.h"
#include "slicer/Shrink.h"

namespace {

bool LinesInRange(const std::vector<CutLine>& lines, size_t vertexCount) {
    auto inRange = [vertexCount](int32_t i) { return i >= 0 && static_cast<size_t>(i) < vertexCount; };
    for (const CutLine& line : lines)
        if (!inRange(line.start) || !inRange(line.end)) return false;
    return true;
}

void DrawPoints(SliceDrawing* drawing, const std::vector<Vector2f>& points, float size, bool smooth, float z) {
    if (!drawing) return;
    drawing->SetColour(0, 1, 0, 1);
    drawing->SetPointSize(size);
    drawing->SetPointSmoothing(smooth);
    drawing->DrawPoints(points, z);
    drawing->SetPointSmoothing(false);
    drawing->SetPointSize(1);
}

void DrawUnpairedVertices(SliceDrawing* drawing, const std::vector<Vector2f>& vertices,
                          const std::vector<int32_t>& nearest, float z) {
    if (!drawing) return;
    std::vector<Vector2f> unpaired;
    for (size_t j = 0; j < vertices.size(); ++j)
        if (nearest[nearest[j]] != static_cast<int32_t>(j)) unpaired.push_back(vertices[j]);
    DrawPoints(drawing, unpaired, 15, true, z);
}

void DrawOutlines(SliceDrawing* drawing, const std::vector<Polygon>& polygons, float z) {
    if (!drawing) return;
    drawing->SetColour(1, 1, 0, 1);
    for (const Polygon& polygon : polygons) drawing->DrawLineLoop(polygon.points, z);
}

}  // namespace

bool CuttingPlane::CloseOutlines(float z, SliceDrawing* drawing) {
    if (vertices.empty()) return true;
    if (!LinesInRange(lines, vertices.size())) return false;
    DrawPoints(drawing, vertices, 5, false, z);

    bool welded = WeldCoincidentVertices(lines, vertices);
    if (!welded) {
        std::vector<int32_t> nearest = FindNearestVertices(vertices);
        DrawUnpairedVertices(drawing, vertices, nearest, z);
        MergeNearestVertices(nearest, lines, vertices);
    }

    if (!TraceOutlines(lines, vertices, polygons, welded)) return false;
    RemoveCollinearPoints(polygons, 0.001f);
    return true;
}

void CuttingPlane::ShrinkOutlines(float z, float shrinkDistance, bool display, bool nice, int shellCount,
                                  SliceDrawing* drawing) {
    if (nice)
        ShrinkNice(*this, shrinkDistance, z, shellCount, drawing);
    else
        ShrinkFast(*this, shrinkDistance, z, display, shellCount, drawing);
    DrawOutlines(drawing, polygons, z);
}

bool CuttingPlane::LinkOutlines(float z, float shrinkDistance, bool display, bool nice, int shellCount,
                                SliceDrawing* drawing) {
    if (vertices.empty()) return true;
    if (!CloseOutlines(z, drawing)) return false;
    ShrinkOutlines(z, shrinkDistance, display, nice, shellCount, drawing);
    return true;
}
