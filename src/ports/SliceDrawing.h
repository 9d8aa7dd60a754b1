#pragma once

#include <string>
#include <vector>

// The points are the geometry library's, which sits above the ports and
// uses them: named here, never included, so the ports depend on nothing.
// Callers and implementations include "geometry/Vector2f.h".
struct Vector2f;

// The debug drawing of cutting, linking, shrinking and infill.  Everything is
// drawn in the horizontal plane at height z.  The window implements it with
// immediate-mode OpenGL inside a redraw; callers hold a pointer and skip the
// drawing when it is null (the conversion passes none).
class SliceDrawing {
public:
    virtual ~SliceDrawing() = default;

    virtual void SetColour(float r, float g, float b, float a) = 0;
    virtual void SetPointSize(float size) = 0;
    virtual void SetPointSmoothing(bool smooth) = 0;
    virtual void SetLineWidth(float width) = 0;

    virtual void DrawPoints(const std::vector<Vector2f>& points, float z) = 0;
    // Closed: the last point joins the first.
    virtual void DrawLineLoop(const std::vector<Vector2f>& points, float z) = 0;
    // Separate lines between points 0-1, 2-3, ...
    virtual void DrawLines(const std::vector<Vector2f>& ends, float z) = 0;
    // A short text whose first character sits at (x, y, z).
    virtual void DrawLabel(const std::string& text, float x, float y, float z) = 0;
};
