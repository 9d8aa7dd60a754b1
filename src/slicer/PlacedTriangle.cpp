/*
 * Places a triangle in the model's final position, then cuts it with a horizontal plane into at
 * most one line. Each cut appends its own two vertices, even where triangles share an edge.
 */
#include "slicer/SliceIndex.h"

#include "geometry/Matrix4f.h"
#include "geometry/Triangle.h"
#include "slicer/CuttingPlane.h"

PlacedTriangle PlaceTriangle(const Triangle& triangle, const Matrix4f& transform) {
    PlacedTriangle placed;
    placed.corners[0] = transform.transformPoint(triangle.A);
    placed.corners[1] = transform.transformPoint(triangle.B);
    placed.corners[2] = transform.transformPoint(triangle.C);
    const float* m = transform.m;
    const Vector3f& n = triangle.Normal;
    // Only the matrix's linear part applies, since a direction does not move with translation.
    placed.normal = Vector2f(m[0] * n.x + m[4] * n.y + m[8] * n.z, m[1] * n.x + m[5] * n.y + m[9] * n.z);
    placed.normal.normalize();
    return placed;
}

void CutPlacedTriangle(const PlacedTriangle& triangle, float z, std::vector<Vector2f>& vertices,
                       std::vector<CutLine>& lines) {
    int32_t crossings[2];
    int count = 0;
    for (int edge = 0; edge < 3; ++edge) {
        const Vector3f& p = triangle.corners[edge];
        const Vector3f& q = triangle.corners[(edge + 1) % 3];
        // A corner in the plane counts as above it. A triangle thus has no crossings or two, and
        // the division below never meets an edge with equal heights.
        if ((p.z >= z) == (q.z >= z)) continue;
        // From the lower corner, so that both triangles of an edge get the
        // same point; a corner in the plane is its own cut point.
        const Vector3f& low = p.z < q.z ? p : q;
        const Vector3f& high = p.z < q.z ? q : p;
        Vector3f cut = high.z == z ? high : low + (high - low) * (z - low.z) / (high.z - low.z);
        if (count < 2) crossings[count] = static_cast<int32_t>(vertices.size());
        ++count;
        vertices.push_back({cut.x, cut.y});
    }
    if (count != 2) return;
    int32_t f = crossings[0];
    int32_t g = crossings[1];
    Vector2f side = (vertices[g] - vertices[f]).leftPerpendicular().normalized();
    // Unit vectors that agree differ by 0 squared, opposite ones by 4; on a mismatch the line is
    // reversed to suit the normal.
    if ((triangle.normal - side).lengthSquared() > 0.2)
        lines.push_back({g, f});
    else
        lines.push_back({f, g});
}
