/*
 * Passes slice drawing calls straight to OpenGL in immediate mode. Colour, sizes and smoothing are
 * context state, so they stay in force for later draws until something sets them again.
 */
#include "app/draw/GlSliceDrawing.h"

#include <FL/glut.H>

#include "geometry/Vector2f.h"

namespace {

void Vertices(GLenum mode, const std::vector<Vector2f>& points, float z) {
    glBegin(mode);
    for (const Vector2f& p : points) glVertex3f(p.x, p.y, z);
    glEnd();
}

}  // namespace

void GlSliceDrawing::SetColour(float r, float g, float b, float a) { glColor4f(r, g, b, a); }

void GlSliceDrawing::SetPointSize(float size) { glPointSize(size); }

void GlSliceDrawing::SetPointSmoothing(bool smooth) {
    if (smooth)
        glEnable(GL_POINT_SMOOTH);
    else
        glDisable(GL_POINT_SMOOTH);
}

void GlSliceDrawing::SetLineWidth(float width) { glLineWidth(width); }

void GlSliceDrawing::DrawPoints(const std::vector<Vector2f>& points, float z) { Vertices(GL_POINTS, points, z); }

void GlSliceDrawing::DrawLineLoop(const std::vector<Vector2f>& points, float z) {
    Vertices(GL_LINE_LOOP, points, z);
}

void GlSliceDrawing::DrawLines(const std::vector<Vector2f>& ends, float z) { Vertices(GL_LINES, ends, z); }

// The raster position goes through the current matrices and takes the current colour, so a colour
// must be set beforehand. Each character moves it on; text past 99 characters is cut.
void GlSliceDrawing::DrawLabel(const std::string& text, float x, float y, float z) {
    glRasterPos3f(x, y, z);
    for (size_t i = 0; i < text.size() && i < 99; ++i) glutBitmapCharacter(GLUT_BITMAP_8_BY_13, text[i]);
}
