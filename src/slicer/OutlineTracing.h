#pragma once

#include <cstdint>
#include <vector>

#include "slicer/CuttingPlane.h"

// The steps of linking a cut into outlines.

// For every vertex j the index k != j of the nearest other vertex (k running
// upward, replaced only when strictly closer, nothing at 9999999 or more);
// a vertex with none keeps the index found for the vertex before it (0 for
// vertex 0).
std::vector<int32_t> FindNearestVertices(const std::vector<Vector2f>& vertices);

// Joins the vertices at exactly the same point into one and drops the lines
// that then start and end at one vertex.  False (and nothing changed) when
// some joined vertex then ends an odd number of lines: the cut does not
// close by its exact points, and the nearest-vertex merge has to pair them.
bool WeldCoincidentVertices(std::vector<CutLine>& lines, std::vector<Vector2f>& vertices);

// Walks the lines into closed outlines appended to polygons, each in the
// direction of its first line.  A walk goes on along the first unused line
// at its point; it never walks a line twice.  False when a walk comes to a
// point where every line is used before it returns to its start; the
// outlines closed before stay.  With
// followDirection (a welded cut, where every line is oriented and each
// point ends an even number of lines), a walk goes on along an unused line
// leaving its point first, so outlines touching at a point stay apart, and
// an outline most of whose length runs against its lines (facets turned
// inside out) is turned round.
bool TraceOutlines(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices,
                   std::vector<Polygon>& polygons, bool followDirection = false);
