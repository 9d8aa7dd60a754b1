/*
 * Folds the transformed Min and Max corners of each file's model into one box over all objects,
 * then derives the zoom and the view centre from the box's extent.
 */
#include <algorithm>

#include "settings/ProcessController.h"

// Only the two model corners are transformed: a turned model contributes its
// turned corners, not the box of its turned points.
void ProcessController::UpdateProjectBounds(float* zoom) {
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
    Vector3f extent = projectMax - projectMin;
    if (zoom) {
        if (extent.length() > 0)
            *zoom = std::max({0.0f, extent.x, extent.y, extent.z});
        else
            *zoom = 100;
    }
    // Half the extent, so measured from projectMin: a side from 10 to 50 gives 20, not 30.
    viewCentre = extent * 0.5f;
}
