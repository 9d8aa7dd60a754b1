#pragma once

#include <functional>
#include <vector>

#include "geometry/Triangle.h"
#include "geometry/Vector2f.h"

// Closed solids of the shapes that trouble a slicer, for checks of whole
// conversions.  As in MeshFactory: unit normals pointing out, corners
// counter-clockwise seen from outside, shared corners bit-for-bit equal.

// The outline (counter-clockwise, star-shaped around the origin) extruded
// from z = 0 to height in `slices` rings, ring i turned clockwise by
// twistDegrees * i / slices about the Z axis; the caps are fans around the
// origin.  A cut at a ring's height passes through its vertices.
std::vector<Triangle> MakeTwistedExtrusion(const std::vector<Vector2f>& outline, float height, int slices,
                                           float twistDegrees);

// Points alternately at outerRadius and innerRadius, counter-clockwise,
// starting at angle 0 on the X axis: a star of `points` tips.
std::vector<Vector2f> StarOutline(int points, float outerRadius, float innerRadius);

// A sphere of `rings` latitude bands and `segments` meridians, poles single vertices.
std::vector<Triangle> MakeUvSphere(const Vector3f& center, float radius, int segments, int rings);

// A round tube standing on z = 0 around (cx, cy).
std::vector<Triangle> MakeTube(float cx, float cy, float outerRadius, float innerRadius, float height,
                               int segments);

// A round cup standing on z = 0 around (cx, cy): a floor floorThickness
// thick, a wall from innerRadius to outerRadius up to height.
std::vector<Triangle> MakeCup(float cx, float cy, float outerRadius, float innerRadius, float floorThickness,
                              float height, int segments);

// A block from (x0, y0, 0) of size sx by sy whose top follows surface(x, y) > 0
// over an nx by ny grid; flat bottom, vertical sides.
std::vector<Triangle> MakeHeightField(float x0, float y0, float sx, float sy, int nx, int ny,
                                      const std::function<float(float, float)>& surface);

// A round pin standing on z = z0 up to z1 around (cx, cy): a regular polygon
// of `segments` corners on the circle, the first at angle 0.
std::vector<Triangle> MakeCylinder(float cx, float cy, float radius, float z0, float z1, int segments);

// The convex profile, corners (x, z) counter-clockwise with z up, extruded
// along Y from y0 to y1.  Its corners make rows of vertices along Y, so a cut
// at a corner's height passes through a whole row.
std::vector<Triangle> MakeExtrudedAlongY(const std::vector<Vector2f>& profile, float y0, float y1);

// The triangles turned by the angle (degrees) about the vertical line through (cx, cy).
std::vector<Triangle> TurnedAboutZ(std::vector<Triangle> triangles, float degrees, float cx, float cy);
