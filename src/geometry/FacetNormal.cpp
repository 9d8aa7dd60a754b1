/*
 * Computes a facet's normal from its corners and uses it to replace a stored normal that
 * disagrees.
 */
#include "geometry/FacetNormal.h"

#include <cmath>

namespace {

bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Vector3f CornerNormal(const Triangle& triangle) {
    // Corners (0,0,0), (1,0,0), (0,1,0) give +Z; swapping the operands would flip every normal.
    Vector3f normal = Cross(triangle.C - triangle.A, triangle.C - triangle.B);
    normal.normalize();
    return normal;
}

void RepairStoredNormal(Triangle& triangle) {
    Vector3f corners = CornerNormal(triangle);
    if (!Finite(corners) || (corners.x == 0 && corners.y == 0 && corners.z == 0)) return;
    const Vector3f& stored = triangle.Normal;
    if (!Finite(stored) || !(Dot(stored, corners) > 0)) triangle.Normal = corners;
}
