#pragma once

#include "geometry/Vector3f.h"

// A red wire box: the rectangle at min.z, the one at max.z and the four
// vertical edges between them.
void DrawWireBox(const Vector3f& min, const Vector3f& max);
