#pragma once

#include <GL/gl.h>

#include <vector>

// Draws interleaved vertices of six floats each (GL_N3F_V3F, GL_C3F_V3F) in
// order, as glDrawArrays does.  On the fast path they go in pieces through
// an index list 0, 1, 2, ...: Mesa's software renderer runs indexed draws of
// large arrays markedly faster than plain ones, with the same picture.
void DrawInterleaved(GLenum format, const std::vector<float>& vertices, GLenum mode);
