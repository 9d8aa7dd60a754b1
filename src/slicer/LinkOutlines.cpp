#include <vector>

#include "ports/SliceDrawing.h"
#include "slicer/ChainClosing.h"
#include "slicer/CuttingPlane.h"
#include "slicer/NestingOrientation.h"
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

void DrawUnpairedVertices(SliceDrawing* drawing, const std::vector<Vector2f>& vertices, float z) {
    if (!drawing) return;
    std::vector<int32_t> nearest = FindNearestVertices(vertices);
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

// A cut that the trace could not close: its open chains closed instead.
// False when that leaves the layer to a cut at another height.
bool CloseOpenChainsOf(CuttingPlane& plane, float lineWidth) {
    plane.polygons.clear();
    ChainClosing closing = CloseOpenChains(plane.lines, plane.vertices, lineWidth, plane.polygons);
    plane.chainsClosed = closing.closed;
    plane.chainsDropped = closing.dropped;
    return !plane.polygons.empty() && !(closing.droppedLength > 0.5 * closing.length);
}

}  // namespace

bool CuttingPlane::CloseOutlines(float z, float lineWidth, SliceDrawing* drawing) {
    chainsClosed = chainsDropped = 0;
    if (vertices.empty()) return true;
    if (!LinesInRange(lines, vertices.size())) return false;
    DrawPoints(drawing, vertices, 5, false, z);

    // A cut that closes by its exact points is traced; one that does not
    // (a mesh with holes or with corners that do not quite meet), or whose
    // trace comes to a point where every line is used, has its chains
    // closed.
    bool welded = WeldCoincidentVertices(lines, vertices);
    if (!welded) DrawUnpairedVertices(drawing, vertices, z);
    if (!welded || !TraceOutlines(lines, vertices, polygons, true)) {
        if (!CloseOpenChainsOf(*this, lineWidth)) return false;
    } else {
        OrientByNesting(polygons, std::vector<bool>(polygons.size(), false));
    }
    RemoveCollinearPoints(polygons, 0.001f);
    return true;
}

void CuttingPlane::ShrinkOutlines(float z, const LinkSettings& settings, SliceDrawing* drawing) {
    if (settings.nice)
        ShrinkNice(*this, settings.shrinkDistance, z, settings.shellCount, drawing);
    else
        ShrinkFast(*this, settings.shrinkDistance, z, settings.display, settings.shellCount, drawing);
    DrawOutlines(drawing, polygons, z);
}

bool CuttingPlane::LinkOutlines(float z, const LinkSettings& settings, SliceDrawing* drawing) {
    if (vertices.empty()) return true;
    if (!CloseOutlines(z, 2 * settings.shrinkDistance, drawing)) return false;
    ShrinkOutlines(z, settings, drawing);
    return true;
}
