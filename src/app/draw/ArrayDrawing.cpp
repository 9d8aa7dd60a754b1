/*
 * Draws large interleaved vertex arrays in pieces through shared index lists, and regroups
 * separate lines into strips that need fewer vertices. RunsOf does the regrouping once, when the
 * lines are built, and DrawLineRuns replays the result each frame. Both drawing routes end in
 * DrawCountedVertices, which reads the arrays last set by glInterleavedArrays. That call changes
 * the client array state and nothing here restores it, so callers must save it themselves.
 */
#include "app/draw/ArrayDrawing.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

#include "app/draw/DrawingPath.h"

namespace {

const std::size_t kFloatsPerVertex = 6;
// Vertices per indexed draw: whole triangles and whole lines.
const GLsizei kPiece = 6 << 16;

// Filled on first use and never resized after that, so the returned pointer stays valid. It holds
// 393216 indices, which is why no draw may have more vertices.
const GLuint* CountingIndices() {
    static std::vector<GLuint> indices;
    if (indices.empty()) {
        indices.resize(kPiece);
        std::iota(indices.begin(), indices.end(), 0u);
    }
    return indices.data();
}

const GLushort* ShortCountingIndices() {
    static std::vector<GLushort> indices;
    if (indices.empty()) {
        // Indices 0 to 65535 are all that 16 bits can express, so a draw of exactly 65536 vertices
        // still fits.
        indices.resize(65536);
        std::iota(indices.begin(), indices.end(), GLushort{0});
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
    // A piece is a multiple of 6 vertices, so a cut never splits a triangle or a line: 400002
    // vertices go as 393216 and 6786. A connected strip would lose a segment at each cut.
    for (GLsizei first = 0; first < count; first += kPiece) {
        GLsizei piece = std::min(kPiece, count - first);
        // The array pointer moves forward instead of the indices, so each piece can count from 0
        // again.
        glInterleavedArrays(format, 0, vertices.data() + static_cast<std::size_t>(first) * kFloatsPerVertex);
        DrawCountedVertices(mode, piece);
    }
}

// The count must be at least 1, because count - 1 would wrap to a huge unsigned range at 0.
void DrawCountedVertices(GLenum mode, GLsizei count) {
    if (count <= 65536) {
        glDrawRangeElements(mode, 0, static_cast<GLuint>(count - 1), count, GL_UNSIGNED_SHORT, ShortCountingIndices());
        return;
    }
    glDrawRangeElements(mode, 0, static_cast<GLuint>(count - 1), count, GL_UNSIGNED_INT, CountingIndices());
}

namespace {

bool SameFloats(const float* a, const float* b, int count) { return std::equal(a, a + count, b); }

// A line of one colour: flat shading draws it as smooth shading does.
bool OneColour(const float* line) { return SameFloats(line, line + kFloatsPerVertex, 3); }

}  // namespace

// Take one-coloured lines A-B and B-C, then C-D with two colours. A-B opens a strip of 2 vertices,
// B-C adds only C, and C-D opens a GL_LINES run at vertex 3: 5 vertices instead of 6. An
// incomplete line at the end of the input is ignored.
LineRuns RunsOf(const std::vector<float>& lines) {
    LineRuns out;
    const std::size_t lineFloats = 2 * kFloatsPerVertex;
    for (std::size_t i = 0; i + lineFloats <= lines.size(); i += lineFloats) {
        const float* line = &lines[i];
        LineRuns::Run* run = out.runs.empty() ? nullptr : &out.runs.back();
        // The line's colour need not match the strip's, since flat shading colours each segment by
        // its second vertex, the one appended. Ends are compared exactly, so the slightest
        // difference starts a new run.
        bool continues = run && run->mode == GL_LINE_STRIP && OneColour(line) &&
                         SameFloats(line + 3, &out.vertices[out.vertices.size() - 3], 3);
        if (continues) {
            out.vertices.insert(out.vertices.end(), line + kFloatsPerVertex, line + lineFloats);
            ++run->count;
            continue;
        }
        GLenum mode = OneColour(line) ? GL_LINE_STRIP : GL_LINES;
        GLint first = static_cast<GLint>(out.vertices.size() / kFloatsPerVertex);
        out.vertices.insert(out.vertices.end(), line, line + lineFloats);
        // Neighbouring GL_LINES runs can merge because their pairs are independent. Two strips
        // cannot, as a segment would appear between them.
        if (run && run->mode == GL_LINES && mode == GL_LINES)
            run->count += 2;
        else
            out.runs.push_back({first, 2, mode});
    }
    return out;
}

void DrawLineRuns(const LineRuns& lineRuns) {
    if (lineRuns.runs.empty()) return;
    // The shade model belongs to the lighting attributes, so the pop at the end gives the caller's
    // back.
    glPushAttrib(GL_LIGHTING_BIT);
    for (const LineRuns::Run& run : lineRuns.runs) {
        glShadeModel(run.mode == GL_LINE_STRIP ? GL_FLAT : GL_SMOOTH);
        for (GLint first = run.first; first < run.first + run.count;) {
            // Pieces of a strip overlap by one vertex.
            GLsizei piece = std::min<GLsizei>(kPiece, run.first + run.count - first);
            glInterleavedArrays(GL_C3F_V3F, 0, &lineRuns.vertices[static_cast<std::size_t>(first) * kFloatsPerVertex]);
            DrawCountedVertices(run.mode, piece);
            // Stepping back one vertex keeps the segment across the cut: a strip of 393217
            // vertices draws 0 to 393215, then 393215 and 393216.
            first += run.mode == GL_LINE_STRIP && piece > 1 ? piece - 1 : piece;
            // Only the shared vertex is left here, and drawing it alone would show nothing.
            if (run.mode == GL_LINE_STRIP && first == run.first + run.count - 1) break;
        }
    }
    glPopAttrib();
}
