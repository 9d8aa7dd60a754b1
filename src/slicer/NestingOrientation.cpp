/*
 * Sets the direction of outlines by how many others enclose them: even depth runs clockwise
 * (negative SignedArea), odd depth the other way. Outlines marked untold are always set so; the
 * rest keep their direction unless one of them shows that the facets face inward, and then every
 * outline of three or more points is set by depth.
 */
#include "slicer/NestingOrientation.h"

#include <algorithm>

namespace {

struct Box {
    Vector2f min, max;
    bool Holds(const Vector2f& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

Box BoxOf(const std::vector<Vector2f>& points) {
    Box box{points.front(), points.front()};
    for (const Vector2f& p : points) {
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
    }
    return box;
}

// Even-odd test of p against one closed outline.
bool Encloses(const std::vector<Vector2f>& outline, const Vector2f& p) {
    bool inside = false;
    for (size_t a = 0, b = outline.size() - 1; a < outline.size(); b = a++) {
        const Vector2f& u = outline[a];
        const Vector2f& v = outline[b];
        // The first test counts an end point lying level with p for one side only, so a shared
        // corner is not crossed twice, and it skips level edges, which would divide by zero.
        if ((u.y > p.y) != (v.y > p.y) && p.x < (v.x - u.x) * (p.y - u.y) / (v.y - u.y) + u.x) inside = !inside;
    }
    return inside;
}

}  // namespace

void OrientByNesting(std::vector<Polygon>& polygons, const std::vector<bool>& untold) {
    std::vector<Box> boxes;
    // An empty outline still gets a box, keeping boxes and polygons on the same indices.
    for (const Polygon& polygon : polygons)
        boxes.push_back(polygon.points.empty() ? Box{} : BoxOf(polygon.points));
    auto depthOf = [&](size_t i) {
        // The middle of the first edge: a corner may be shared with a
        // neighbouring outline.
        Vector2f probe = (polygons[i].points[0] + polygons[i].points[1]) * 0.5f;
        int depth = 0;
        for (size_t j = 0; j < polygons.size(); ++j)
            if (j != i && polygons[j].points.size() >= 3 && boxes[j].Holds(probe) && Encloses(polygons[j].points, probe))
                ++depth;
        return depth;
    };
    std::vector<bool> clockwise(polygons.size()), byNesting = untold;
    std::vector<int> depth(polygons.size(), -1);
    bool facingIn = false;
    for (size_t i = 0; i < polygons.size(); ++i) {
        if (polygons[i].points.size() < 3) continue;
        clockwise[i] = SignedArea(polygons[i].points) < 0;
        if (untold[i] || !clockwise[i]) depth[i] = depthOf(i);
        // A hole inside nothing: the facets of that body face inward.
        facingIn = facingIn || (!untold[i] && !clockwise[i] && depth[i] == 0);
    }
    if (facingIn) byNesting.assign(polygons.size(), true);
    for (size_t i = 0; i < polygons.size(); ++i) {
        if (polygons[i].points.size() < 3 || !byNesting[i]) continue;
        if (depth[i] < 0) depth[i] = depthOf(i);
        // A counter-clockwise outline at depth 1 stays (false, false); at depth 2 it is reversed
        // (false, true).
        if (clockwise[i] != (depth[i] % 2 == 0)) std::reverse(polygons[i].points.begin(), polygons[i].points.end());
    }
}
