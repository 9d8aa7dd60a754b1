#pragma once

#include <vector>

#include "geometry/Vector2f.h"
#include "slicer/PolygonClipper.h"

// MakeInfill (Infill.h) on a region: parallel lines spacing apart inside it,
// turned by rotation + layerNr * rotationPerLayer degrees, appended to lines
// as point pairs.  An empty region or a spacing that is not positive gives
// no lines.
void FillRegion(const Region& region, std::vector<Vector2f>& lines, int layerNr, float z, float spacing,
                float rotation, float rotationPerLayer);
