#pragma once

#include "geometry/Vector2f.h"
#include "slicer/CuttingPlane.h"

class SliceDrawing;

// Corner-offset shrink: every point of every outline moves into the material
// along its corner's bisector so that both edges shift by shellCount *
// distance, sharp corners cut off at a miter limit; the results are
// appended to offsetPolygons and cleaned up by MergeOffsetPolygons.
// display also draws each offset outline.
void ShrinkFast(CuttingPlane& plane, float distance, float z, bool display, int shellCount,
                SliceDrawing* drawing = nullptr);

// Rounder shrink from bands of width 2 * shellCount * distance along every
// edge: offsetPolygons becomes the material of the outlines less the bands,
// that is the inner boundary of the outer bands less the outer boundary of
// the hole bands, islands inside holes included.
void ShrinkNice(CuttingPlane& plane, float distance, float z, int shellCount, SliceDrawing* drawing = nullptr);

// Replaces offsetPolygons by the region where they wind clockwise at least
// once: the outer offsets united, less the grown holes, and wherever a moved
// outline crosses itself, the side its material lies on.
void MergeOffsetPolygons(CuttingPlane& plane);

// Whether p lies inside the plane's polygons by the even-odd rule.
bool PointInsideOutlines(const CuttingPlane& plane, const Vector2f& p);
