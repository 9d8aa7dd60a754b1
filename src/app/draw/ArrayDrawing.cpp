#include "app/draw/ArrayDrawing.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "app/draw/DrawingPath.h"

namespace {

const std::size_t kFloatsPerVertex = 6;
// Vertices per indexed draw: whole triangles and whole lines.
const GLsizei kPiece = 6 << 16;

const GLuint* CountingIndices() {
    static std::vector<GLuint> indices;
    if (indices.empty()) {
        indices.resize(kPiece);
        std::iota(indices.begin(), indices.end(), 0u);
    }
    return indices.data();
}

}  // namespace

void DrawInterleaved(GLenum format, const std::vector<float>& vertices, GLenum mode) {
    GLsizei count = static_cast<GLsizei>(vertices.size() / kFloatsPerVertex);
    if (count == 0) return;
    if (CurrentDrawingPath() == DrawingPath::Plain) {
        glInterleavedArrays(format, 0, vertices.data());
        glDrawArrays(mode, 0, count);
        return;
    }
    for (GLsizei first = 0; first < count; first += kPiece) {
        GLsizei piece = std::min(kPiece, count - first);
        glInterleavedArrays(format, 0, vertices.data() + static_cast<std::size_t>(first) * kFloatsPerVertex);
        glDrawRangeElements(mode, 0, static_cast<GLuint>(piece - 1), piece, GL_UNSIGNED_INT, CountingIndices());
    }
}
