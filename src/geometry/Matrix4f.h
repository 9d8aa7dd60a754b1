#pragma once

#include "geometry/Matrix3f.h"
#include "geometry/Vector3f.h"

// 4x4 transform, column-major as OpenGL takes it: row r, column c at index
// 4*c + r; the translation sits at 12, 13, 14.
struct Matrix4f {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    Matrix4f() = default;
    // Values given row by row (m00, m01, m02, m03, m10, ...).
    Matrix4f(float m00, float m01, float m02, float m03,
             float m10, float m11, float m12, float m13,
             float m20, float m21, float m22, float m23,
             float m30, float m31, float m32, float m33);

    // The process-wide identity every transform starts from.
    static const Matrix4f& Identity();

    float& at(int row, int col) { return m[4 * col + row]; }
    float at(int row, int col) const { return m[4 * col + row]; }

    // M := M * N (N applied first when transforming points).
    void multiply(const Matrix4f& n);
    Matrix4f operator*(const Matrix4f& n) const {
        Matrix4f r = *this;
        r.multiply(n);
        return r;
    }

    Vector3f transformPoint(const Vector3f& p) const;

    Vector3f translation() const { return {m[12], m[13], m[14]}; }
    void setTranslation(const Vector3f& t) { m[12] = t.x; m[13] = t.y; m[14] = t.z; }

    // sqrt(sum of squares of the upper-left 3x3 / 3)
    float uniformScale() const;
    // Replaces the upper-left 3x3 by r times the uniform scale taken before.
    void setRotation(const Matrix3f& r);
};
