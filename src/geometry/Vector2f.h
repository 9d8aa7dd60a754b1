#pragma once

#include <cmath>

// Two-component single-precision vector: everything inside one layer.
struct Vector2f {
    float x = 0;
    float y = 0;

    Vector2f() = default;
    Vector2f(float x_, float y_) : x(x_), y(y_) {}

    Vector2f operator+(const Vector2f& b) const { return {x + b.x, y + b.y}; }
    Vector2f operator-(const Vector2f& b) const { return {x - b.x, y - b.y}; }
    Vector2f operator-() const { return {-x, -y}; }
    Vector2f operator*(float s) const { return {x * s, y * s}; }
    // Division multiplies by the reciprocal, rounded to float first.
    Vector2f operator/(float s) const {
        float r = 1.0f / s;
        return {x * r, y * r};
    }
    Vector2f& operator+=(const Vector2f& b) { x += b.x; y += b.y; return *this; }
    Vector2f& operator-=(const Vector2f& b) { x -= b.x; y -= b.y; return *this; }
    bool operator==(const Vector2f& b) const { return x == b.x && y == b.y; }
    bool operator!=(const Vector2f& b) const { return !(*this == b); }

    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }

    // Divides by the length and returns it; a zero vector stays as it is
    // and gives 0.
    float normalize() {
        float len = length();
        if (len == 0) return 0;
        x /= len;
        y /= len;
        return len;
    }
    Vector2f normalized() const {
        Vector2f copy = *this;
        copy.normalize();
        return copy;
    }
    // Turned 90 degrees counter-clockwise.
    Vector2f leftPerpendicular() const { return {-y, x}; }
};

inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
// Positive when b turns counter-clockwise from a.
inline float Cross(const Vector2f& a, const Vector2f& b) { return a.x * b.y - a.y * b.x; }
inline float Distance(const Vector2f& a, const Vector2f& b) { return (a - b).length(); }
