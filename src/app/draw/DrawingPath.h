#pragma once

// How the view hands its geometry to OpenGL.  Fast switches point smoothing
// on only for points (Mesa's software renderer sends every primitive down
// its slow per-primitive path while smoothing is on, though it changes
// nothing but points) and draws the large arrays indexed (ArrayDrawing.h).
// Plain leaves smoothing on from the first model on and draws the arrays
// with glDrawArrays; it is the reference the fast picture is checked
// against.
enum class DrawingPath { Fast, Plain };

void SetDrawingPath(DrawingPath path);
DrawingPath CurrentDrawingPath();

// Whether the fast path draws from its newest arrays, the model's facets lit
// on the CPU (LitPolygons.h) and the G-code's lines in strips (LineRuns,
// ArrayDrawing.h), or as it did before, with OpenGL's lighting and single
// lines; the second stays to measure and check the first against.
void SetNewestArrays(bool on);
bool NewestArrays();
