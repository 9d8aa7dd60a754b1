#pragma once

#include <vector>

#include "geometry/Vector2f.h"
#include "slicer/CuttingPlane.h"

class SliceDrawing;

// A scan line's crossing of a boundary edge, d from the line's start.
struct InfillHit {
    Vector2f point;
    float d = 0;
};

// Fills the inside of plane.offsetPolygons with parallel lines distance
// apart, turned by rotation + layerNr * rotationPerLayer degrees, and appends
// them to infill as point pairs.  A distance that is not positive gives no
// lines.  debug draws the scan lines and the hits of one of them at height z.
void MakeInfill(const CuttingPlane& plane, std::vector<Vector2f>& infill, int layerNr, float z, float distance,
                float rotation, float rotationPerLayer, bool debug, SliceDrawing* drawing = nullptr);
