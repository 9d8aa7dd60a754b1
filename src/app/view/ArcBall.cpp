#include "app/view/ArcBall.h"

#include <cmath>

// With width and height 201, point (100, 100) maps to (0, 0, 1), and (200, 200) first to (1, -1),
// then to about (0.71, -0.71, 0) on the rim.
Vector3f ArcBall::MapToSphere(const Vector2f& point) const {
    float tx = point.x * scaleX - 1.0f;
    float ty = 1.0f - point.y * scaleY;
    float l = tx * tx + ty * ty;
    if (l > 1.0f) {
        float n = 1.0f / std::sqrt(l);
        return {tx * n, ty * n, 0.0f};
    }
    return {tx, ty, std::sqrt(1.0f - l)};
}

Quaternionf ArcBall::Drag(const Vector2f& point) {
    endVector = MapToSphere(point);
    Vector3f c = Cross(startVector, endVector);
    // The cross product's length is the sine and the dot product the cosine of the angle between
    // the points, so the quaternion turns by twice that angle.
    if (c.length() > 0.00001f) return {c.x, c.y, c.z, Dot(startVector, endVector)};
    return {0, 0, 0, 0};
}
