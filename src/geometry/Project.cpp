/*
 * Recomputes the project's box by carrying two corners of each file's model through project,
 * object and file transform and widening the box axis by axis.
 */
#include "geometry/Project.h"

#include <algorithm>

void Project::UpdateProjectBounds() {
    // The box starts inside out, so a corner below 500 takes over the minimum and one above -500
    // the maximum.
    projectMin = Vector3f(500, 500, 500);
    projectMax = Vector3f(-500, -500, -500);
    for (size_t i = 0; i < rfo.Objects.size(); ++i) {
        const RFO_Object& object = rfo.Objects[i];
        for (size_t j = 0; j < object.files.size(); ++j) {
            Matrix4f world = rfo.WorldTransform(static_cast<int>(i), static_cast<int>(j));
            Vector3f a = world.transformPoint(object.files[j].model.Min);
            Vector3f b = world.transformPoint(object.files[j].model.Max);
            for (int axis = 0; axis < 3; ++axis) {
                projectMin[axis] = std::min(projectMin[axis], a[axis]);
                projectMax[axis] = std::max(projectMax[axis], b[axis]);
            }
        }
    }
}
