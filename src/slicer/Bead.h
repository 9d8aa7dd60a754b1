#pragma once

// A printed bead of width w and height h in cross-section: a rectangle
// with half-round ends (for h <= w).
constexpr float kBeadPi = 3.14159265358979f;

inline float BeadArea(float w, float h) { return (w - h) * h + kBeadPi * h * h / 4; }

// The distance between neighbouring beads' centre lines at which their
// material fills the layer without gap or excess: BeadArea(w, h) / h.
inline float BeadSpacing(float w, float h) { return w - h * (1 - kBeadPi / 4); }
