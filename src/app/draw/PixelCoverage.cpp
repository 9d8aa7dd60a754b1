#include "app/draw/PixelCoverage.h"

#include <cmath>

namespace {

// Far beyond Mesa's sub-pixel grid (1/256 pixel) and float rounding at
// window coordinates of a few thousand pixels.
const float kMargin = 1.0f / 32;
// Facets taller than this many pixel rows are kept untested.
const long kMostRows = 64;

struct Point {
    float x, y;
};

float Cross(Point a, Point b, Point c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// The stretch of the row at height y within the margin of the triangle's
// inside: on the inner side of every edge, or less than the margin outside
// it.  A sliver thinner than the margin has a stretch whichever way its
// rounded corners turn.
bool RowStretch(const Point p[3], float turn, float y, float& from, float& to) {
    for (int i = 0; i < 3; ++i) {
        Point a = p[i], b = p[(i + 1) % 3];
        // turn * Cross(a, b, (x, y)) + margin * length >= 0, as slope * x + offset >= 0
        float slope = -turn * (b.y - a.y);
        float offset =
            turn * ((b.x - a.x) * (y - a.y) + (b.y - a.y) * a.x) + kMargin * std::hypot(b.x - a.x, b.y - a.y);
        if (slope > 0)
            from = std::fmax(from, -offset / slope);
        else if (slope < 0)
            to = std::fmin(to, -offset / slope);
        else if (offset < 0)
            return false;
    }
    return from <= to;
}

}  // namespace

bool PixelCoverage::MayCover(const float eye[3][3]) const {
    const float* m = projection;
    Point p[3];
    for (int k = 0; k < 3; ++k) {
        const float* e = eye[k];
        float x = m[0] * e[0] + m[4] * e[1] + m[8] * e[2] + m[12];
        float y = m[1] * e[0] + m[5] * e[1] + m[9] * e[2] + m[13];
        float w = m[3] * e[0] + m[7] * e[1] + m[11] * e[2] + m[15];
        if (!(w > 1e-6f)) return true;
        p[k] = {viewport[0] + (x / w + 1) * 0.5f * viewport[2], viewport[1] + (y / w + 1) * 0.5f * viewport[3]};
        if (!(std::abs(p[k].x) < 1e6f && std::abs(p[k].y) < 1e6f)) return true;
    }
    float minX = std::fmin(p[0].x, std::fmin(p[1].x, p[2].x)), maxX = std::fmax(p[0].x, std::fmax(p[1].x, p[2].x));
    float minY = std::fmin(p[0].y, std::fmin(p[1].y, p[2].y)), maxY = std::fmax(p[0].y, std::fmax(p[1].y, p[2].y));
    // Pixel i's centre is at i + 0.5.
    long firstX = std::lround(std::ceil(minX - kMargin - 0.5f)), lastX = std::lround(std::floor(maxX + kMargin - 0.5f));
    long firstY = std::lround(std::ceil(minY - kMargin - 0.5f)), lastY = std::lround(std::floor(maxY + kMargin - 0.5f));
    long left = std::lround(viewport[0]), bottom = std::lround(viewport[1]);
    if (firstX < left) firstX = left;
    if (firstY < bottom) firstY = bottom;
    if (lastX > left + std::lround(viewport[2]) - 1) lastX = left + std::lround(viewport[2]) - 1;
    if (lastY > bottom + std::lround(viewport[3]) - 1) lastY = bottom + std::lround(viewport[3]) - 1;
    if (firstX > lastX || firstY > lastY) return false;
    if (lastY - firstY + 1 > kMostRows) return true;
    float turn = Cross(p[0], p[1], p[2]) >= 0 ? 1.0f : -1.0f;
    for (long y = firstY; y <= lastY; ++y) {
        float from = static_cast<float>(firstX) + 0.5f - kMargin, to = static_cast<float>(lastX) + 0.5f + kMargin;
        if (!RowStretch(p, turn, static_cast<float>(y) + 0.5f, from, to)) continue;
        float centre = std::ceil(from - 0.5f) + 0.5f;
        if (centre <= to) return true;
    }
    return false;
}
