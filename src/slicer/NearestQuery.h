#pragma once

#include <cstdint>

#include "geometry/Vector2f.h"

// One search for the vertex nearest to vertex j at p, shared by the search
// structures so that they choose alike: the smallest distance as computed by
// Distance, the lowest index among equal distances, nothing at kFarthest or
// more.
struct NearestQuery {
    static constexpr float kFarthest = 9999999;

    int32_t j;
    Vector2f p;
    float best = kFarthest;
    int32_t found = -1;

    void Consider(const Vector2f& point, int32_t k) {
        if (k == j) return;
        float d = Distance(p, point);
        if (d < best || (found >= 0 && d == best && k < found)) {
            best = d;
            found = k;
        }
    }

    // Whether a vertex at least gap away (in exact arithmetic) may still
    // come out at most best away once the distance is rounded to float.
    bool MayReach(double gap) const { return gap <= best * (1 + 1e-5) + 1e-20; }
};
