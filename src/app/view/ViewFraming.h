#pragma once

#include "geometry/Vector3f.h"

class Project;

// Frames the project's bounds as last computed: zoom becomes the largest of
// 0 and the extent's three components (100 when the extent has no length),
// viewCentre half the extent (Max - Min, not the midpoint of the corners).
void FrameProject(const Project& project, float& zoom, Vector3f& viewCentre);
