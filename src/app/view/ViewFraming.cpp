/*
 * Derives the view's zoom and centre from the project's stored bounds.
 */
#include "app/view/ViewFraming.h"

#include <algorithm>

#include "geometry/Project.h"

void FrameProject(const Project& project, float& zoom, Vector3f& viewCentre) {
    Vector3f extent = project.projectMax - project.projectMin;
    // An extent of (20, 50, 10) gives zoom 50 and centre (10, 25, 5).
    if (extent.length() > 0)
        zoom = std::max({0.0f, extent.x, extent.y, extent.z});
    else
        zoom = 100;
    viewCentre = extent * 0.5f;
}
