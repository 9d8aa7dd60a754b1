/*
 * Checks the nine corner coordinates with std::isfinite; the normal is not looked at.
 */
#include "geometry/StlFiniteCorners.h"

#include <cmath>

namespace {

bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool HasFiniteCorners(const Triangle& triangle) {
    return Finite(triangle.A) && Finite(triangle.B) && Finite(triangle.C);
}
