#pragma once

#include "geometry/Quaternionf.h"
#include "geometry/Vector2f.h"
#include "geometry/Vector3f.h"

// Maps mouse points of the view to points of a unit sphere, and a drag to
// the rotation between the press and the latest point.
struct ArcBall {
    Vector3f startVector;
    Vector3f endVector;
    float scaleX = 1;
    float scaleY = 1;

    ArcBall(float width, float height) { SetBounds(width, height); }

    void SetBounds(float width, float height) {
        scaleX = 1.0f / ((width - 1.0f) * 0.5f);
        scaleY = 1.0f / ((height - 1.0f) * 0.5f);
    }

    Vector3f MapToSphere(const Vector2f& point) const;
    void Click(const Vector2f& point) { startVector = MapToSphere(point); }
    // Not normalized: (0, 0, 0, 0) when the points (nearly) coincide.
    Quaternionf Drag(const Vector2f& point);
};
