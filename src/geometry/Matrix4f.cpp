/*
 * Composes 4x4 transforms, maps points through them and swaps their rotation while keeping their
 * size. Both the raw indices and at() follow the column-major layout, so they must change
 * together.
 */
#include "geometry/Matrix4f.h"

#include <cmath>

Matrix4f::Matrix4f(float m00, float m01, float m02, float m03,
                   float m10, float m11, float m12, float m13,
                   float m20, float m21, float m22, float m23,
                   float m30, float m31, float m32, float m33) {
    // The arguments come by rows but m is stored by columns: m03 is rows[3] and lands in m[12],
    // the x translation.
    const float rows[16] = {m00, m01, m02, m03, m10, m11, m12, m13,
                            m20, m21, m22, m23, m30, m31, m32, m33};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) at(row, col) = rows[4 * row + col];
}

const Matrix4f& Matrix4f::Identity() {
    static const Matrix4f identity;
    return identity;
}

void Matrix4f::multiply(const Matrix4f& n) {
    Matrix4f r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += at(row, k) * n.at(k, col);
            r.at(row, col) = sum;
        }
    *this = r;
}

Vector3f Matrix4f::transformPoint(const Vector3f& p) const {
    // Divides by the bottom row's result, which must not be zero; a bottom row of 0, 0, 0, 1 makes
    // w 1.
    float w = 1.0f / (m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]);
    return {(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) * w,
            (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) * w,
            (m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]) * w};
}

float Matrix4f::uniformScale() const {
    float sum = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) sum += at(row, col) * at(row, col);
    // A rotation scaled by s has nine squares adding up to 3*s*s: scale 2 gives sqrt(12 / 3) = 2.
    return std::sqrt(sum / 3);
}

void Matrix4f::setRotation(const Matrix3f& r) {
    // Must be taken before the loop overwrites the cells it is computed from.
    float scale = uniformScale();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) at(row, col) = r.at(row, col) * scale;
}
