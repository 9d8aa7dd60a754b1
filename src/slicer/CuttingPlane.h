#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/Vector2f.h"
#include "slicer/LinkSettings.h"

struct Matrix4f;
class SliceDrawing;
class SliceIndex;
class STLModel;

// A cut line joins two entries of the plane's vertices.
struct CutLine {
    int32_t start = 0;
    int32_t end = 0;
};

// A closed outline (the last point joins the first).  Material lies on the
// right: outer boundaries run clockwise, holes counter-clockwise.
struct Polygon {
    std::vector<Vector2f> points;
    bool hole = false;
};

// One layer of one model: the cut, its linked outlines and its shrunk outlines.
struct CuttingPlane {
    Vector2f Min;
    Vector2f Max;
    std::vector<CutLine> lines;
    std::vector<Polygon> polygons;
    std::vector<Vector2f> vertices;
    std::vector<Polygon> offsetPolygons;
    // Of the open chains the last CloseOutlines met: how many it closed and
    // how many it left out.
    size_t chainsClosed = 0;
    size_t chainsDropped = 0;

    // Cuts the model, transformed by transform, with the plane at height z:
    // rebuilds Min, Max, lines and vertices and empties polygons.  Every line
    // has the outside of the solid on its left.
    void Cut(const STLModel& model, float z, const Matrix4f& transform);
    // The same cut from a model prepared once for many heights; visits only
    // the triangles that span z and gives exactly the same lines and vertices.
    void Cut(const SliceIndex& index, float z);

    // Joins the lines into closed outlines (polygons) and, when that works,
    // shrinks them into offsetPolygons (the nice or the fast method, by
    // shellCount * shrinkDistance).  A cut whose lines do not close by
    // themselves has its open chains closed (ChainClosing.h, with
    // 2 * shrinkDistance as the line width).  An outline inside no other
    // one runs clockwise (NestingOrientation.h).  False when closing the
    // chains closes nothing or leaves out more than half the length of the
    // lines; polygons then holds what was closed.  z is the drawing height.
    bool LinkOutlines(float z, const LinkSettings& settings, SliceDrawing* drawing = nullptr);
    // Its two steps: joining the lines into polygons (the same result and
    // outlines as above), then shrinking them into offsetPolygons (which
    // LinkOutlines skips for a cut without vertices).
    bool CloseOutlines(float z, float lineWidth = 0, SliceDrawing* drawing = nullptr);
    void ShrinkOutlines(float z, const LinkSettings& settings, SliceDrawing* drawing = nullptr);

    // Debug drawing of the cut lines, their ends and optional numbers.
    void DrawCut(float z, bool drawVertexNumbers, bool drawLineNumbers, SliceDrawing* drawing) const;
};

// Drops the nearly straight points of every polygon: a point goes when the
// squared difference of its two unit edge directions is below tolerance
// and it lies within 0.01 of the line through its neighbours.
void RemoveCollinearPoints(std::vector<Polygon>& polygons, float tolerance);

// The index of the nearest point before (step -1) or after (step +1) point
// i of a closed outline that lies at least `apart` from it; i itself when
// none does.  Points nearer than that tell nothing of the outline's
// direction there.
size_t NeighbourApart(const std::vector<Vector2f>& points, size_t i, int step, float apart);

// Twice the area the closed outline encloses: positive when it runs
// counter-clockwise.
double SignedArea(const std::vector<Vector2f>& points);

// Sets polygon.hole (true for counter-clockwise outlines) from the turn at
// the point with the largest x (then largest y); returns that point's index.
int UpdateHoleFlag(Polygon& polygon);

// Draws a short text (at most 99 characters) at a 3-D position.
void DrawLabel(const std::string& text, float x, float y, float z, SliceDrawing* drawing);
