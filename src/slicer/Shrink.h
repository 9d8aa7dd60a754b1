#pragma once

#include "geometry/Vector2f.h"
#include "slicer/CuttingPlane.h"

class SliceDrawing;

// Corner-offset shrink: every point of every outline moves into the material
// along its corner's bisector so that both edges shift by shellCount *
// distance; the results are appended to offsetPolygons and cleaned up by
// MergeOffsetPolygons.  display also draws each offset outline.
void ShrinkFast(CuttingPlane& plane, float distance, float z, bool display, int shellCount,
                SliceDrawing* drawing = nullptr);

// Rounder shrink from bands of width 2 * shellCount * distance along every
// edge: offsetPolygons becomes the inner boundary of the outer bands minus
// the outer boundary of the hole bands.
void ShrinkNice(CuttingPlane& plane, float distance, float z, int shellCount, SliceDrawing* drawing = nullptr);

// Unites the outer and the hole offset outlines separately and replaces
// offsetPolygons by the outer union minus the hole union.
void MergeOffsetPolygons(CuttingPlane& plane);

// Whether p lies inside the plane's polygons by the even-odd rule.
bool PointInsideOutlines(const CuttingPlane& plane, const Vector2f& p);
