/*
 * Wraps the region in a temporary cutting plane with the bounds of its points, so that the infill
 * code can fill an arbitrary region.
 */
#include "slicer/RegionFill.h"

#include <algorithm>

#include "slicer/Infill.h"

void FillRegion(const Region& region, std::vector<Vector2f>& lines, int layerNr, float z, float spacing,
                float rotation, float rotationPerLayer) {
    CuttingPlane plane;
    plane.offsetPolygons = region;
    bool empty = true;
    for (const Polygon& polygon : region)
        for (const Vector2f& p : polygon.points) {
            // Seeding from the first point keeps the origin out of the bounds of a region away
            // from it.
            if (empty) plane.Min = plane.Max = p;
            empty = false;
            plane.Min = {std::min(plane.Min.x, p.x), std::min(plane.Min.y, p.y)};
            plane.Max = {std::max(plane.Max.x, p.x), std::max(plane.Max.y, p.y)};
        }
    if (empty) return;
    MakeInfill(plane, lines, layerNr, z, spacing, rotation, rotationPerLayer, false);
}
