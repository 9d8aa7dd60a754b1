/*
 * Holds a rotation that starts as the identity, can be set from a quaternion and grows by
 * multiplication on the right; Matrix4f::setRotation copies it into a transform.
 */
#pragma once

#include "geometry/Quaternionf.h"

// 3x3 rotation, column-major: row r, column c at index 3*c + r.
struct Matrix3f {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    static Matrix3f Identity() { return Matrix3f(); }

    float& at(int row, int col) { return m[3 * col + row]; }
    float at(int row, int col) const { return m[3 * col + row]; }

    // M := M * N
    void multiply(const Matrix3f& n) {
        // The product is built apart because later columns still need this row's old values; it
        // also lets n be this very matrix.
        Matrix3f r;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                float sum = 0;
                for (int k = 0; k < 3; ++k) sum += at(row, k) * n.at(k, col);
                r.at(row, col) = sum;
            }
        *this = r;
    }

    void setFromQuaternion(const Quaternionf& q) {
        float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        // Dividing by the squared length lets a quaternion of other than unit length give a pure
        // rotation: (0, 0, 0, 2) has n = 4 and s = 0.5. All zeros give s = 0 and so the identity.
        float s = n > 0 ? 2.0f / n : 0.0f;
        float x = q.x, y = q.y, z = q.z, w = q.w;
        at(0, 0) = 1 - s * (y * y + z * z);
        at(0, 1) = s * (x * y - w * z);
        at(0, 2) = s * (x * z + w * y);
        at(1, 0) = s * (x * y + w * z);
        at(1, 1) = 1 - s * (x * x + z * z);
        at(1, 2) = s * (y * z - w * x);
        at(2, 0) = s * (x * z - w * y);
        at(2, 1) = s * (y * z + w * x);
        at(2, 2) = 1 - s * (x * x + y * y);
    }
};
