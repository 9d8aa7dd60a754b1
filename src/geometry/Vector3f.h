/*
 * Holds three floats and the arithmetic on them as points or directions. Sums, differences and
 * products return new values, while compound assignment and normalize change the vector in place.
 * Distance rests on length, normalized on normalize, and Rotate scales its axis to unit length
 * first.
 */
#pragma once

#include <cmath>

// Three-component single-precision vector: vertices, normals, boxes, positions.
struct Vector3f {
    float x = 0;
    float y = 0;
    float z = 0;

    Vector3f() = default;
    Vector3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vector3f operator+(const Vector3f& b) const { return {x + b.x, y + b.y, z + b.z}; }
    Vector3f operator-(const Vector3f& b) const { return {x - b.x, y - b.y, z - b.z}; }
    Vector3f operator-() const { return {-x, -y, -z}; }
    Vector3f operator*(float s) const { return {x * s, y * s, z * s}; }
    // Division multiplies by the reciprocal, rounded to float first.
    Vector3f operator/(float s) const {
        float r = 1.0f / s;
        return {x * r, y * r, z * r};
    }
    Vector3f& operator+=(const Vector3f& b) { x += b.x; y += b.y; z += b.z; return *this; }
    Vector3f& operator-=(const Vector3f& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    // Exact comparison without tolerance: results that differ by one rounding step are unequal,
    // and a NaN component makes a vector unequal even to itself.
    bool operator==(const Vector3f& b) const { return x == b.x && y == b.y && z == b.z; }
    bool operator!=(const Vector3f& b) const { return !(*this == b); }

    // Index 0 is x and 1 is y; every other index, not only 2, gives z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }

    // Divides by the length and returns it; a zero vector stays as it is
    // and gives 0.
    float normalize() {
        float len = length();
        if (len == 0) return 0;
        x /= len;
        y /= len;
        z /= len;
        return len;
    }
    Vector3f normalized() const {
        Vector3f copy = *this;
        copy.normalize();
        return copy;
    }
};

inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The order matters: swapping a and b flips the sign. (1,0,0) with (0,1,0) gives (0,0,1), and
// parallel vectors give zero.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float Distance(const Vector3f& a, const Vector3f& b) { return (a - b).length(); }

// Turns v about the axis (any length) by the angle in radians, right-hand rule.
inline Vector3f Rotate(const Vector3f& v, float angle, const Vector3f& axis) {
    Vector3f n = axis.normalized();
    float c = std::cos(angle);
    float s = std::sin(angle);
    float t = 1 - c;
    float x = n.x, y = n.y, z = n.z;
    // Each row below is one row of the axis-angle rotation matrix. A quarter turn about (0,0,1)
    // has c near 0 and s = 1, so (1,0,0) becomes about (0,1,0).
    return {
        (c + x * x * t) * v.x + (x * y * t - z * s) * v.y + (x * z * t + y * s) * v.z,
        (x * y * t + z * s) * v.x + (c + y * y * t) * v.y + (y * z * t - x * s) * v.z,
        (x * z * t - y * s) * v.x + (y * z * t + x * s) * v.y + (c + z * z * t) * v.z,
    };
}
