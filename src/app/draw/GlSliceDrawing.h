#pragma once

#include "ports/SliceDrawing.h"

// The slicer's debug drawing in immediate-mode OpenGL, inside a redraw;
// labels in the 8x13 bitmap font of the toolkit's GLUT emulation, which needs
// no GLUT initialisation.
class GlSliceDrawing : public SliceDrawing {
public:
    void SetColour(float r, float g, float b, float a) override;
    void SetPointSize(float size) override;
    void SetPointSmoothing(bool smooth) override;
    void SetLineWidth(float width) override;
    void DrawPoints(const std::vector<Vector2f>& points, float z) override;
    void DrawLineLoop(const std::vector<Vector2f>& points, float z) override;
    void DrawLines(const std::vector<Vector2f>& ends, float z) override;
    void DrawLabel(const std::string& text, float x, float y, float z) override;
};
