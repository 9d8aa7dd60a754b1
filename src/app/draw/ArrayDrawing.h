#pragma once

#include <GL/gl.h>

#include <vector>

// Draws interleaved vertices of six floats each (GL_N3F_V3F, GL_C3F_V3F) in
// order, as glDrawArrays does.  On the fast path they go in pieces through
// an index list 0, 1, 2, ...: Mesa's software renderer runs indexed draws of
// large arrays markedly faster than plain ones, with the same picture.
void DrawInterleaved(GLenum format, const std::vector<float>& vertices, GLenum mode);
// Draws the first `count` vertices of the arrays set up now, in order, by
// an index list 0, 1, 2, ...: 16-bit while `count` fits, else 32-bit
// (at most 6 << 16 vertices).
void DrawCountedVertices(GLenum mode, GLsizei count);

// Lines as pairs of GL_C3F_V3F ends, regrouped to draw with fewer vertices:
// a line that starts where the one before ended, in one colour at both
// ends, continues a line strip drawn flat (each piece in the colour of its
// end), which looks the same; the others stay lines.  In the lines' order.
struct LineRuns {
    struct Run {
        GLint first;
        GLsizei count;
        GLenum mode;  // GL_LINE_STRIP or GL_LINES
    };
    std::vector<float> vertices;  // GL_C3F_V3F
    std::vector<Run> runs;
};
LineRuns RunsOf(const std::vector<float>& lines);
void DrawLineRuns(const LineRuns& runs);
