/*
 * Builds closed triangle meshes of known shape, and damaged, turned or model-wrapped versions of
 * them, for tests to work on. The shapes are put together from quads whose corner order decides
 * which way they face, and FacetNormal derives the normal from that same order. Neighbouring quads
 * must get their shared corners from the same values, since a corner worked out in two ways could
 * differ in its last bit and open the mesh. The functions that change a mesh leave the caller's
 * triangles as they were.
 */
#include "support/MeshFactory.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace {

const double kTwoPi = 6.283185307179586;

Triangle MakeFacet(const Vector3f& a, const Vector3f& b, const Vector3f& c) {
    return {a, b, c, FacetNormal(a, b, c)};
}

// A flat quad a-b-c-d, counter-clockwise seen from the side it faces.
void AddQuad(std::vector<Triangle>& out, const Vector3f& a, const Vector3f& b, const Vector3f& c,
             const Vector3f& d) {
    // Both halves keep the turn of the quad and share the diagonal a-c.
    out.push_back(MakeFacet(a, b, c));
    out.push_back(MakeFacet(a, c, d));
}

// Corner i (0..3) of a square ring in the plane z, counter-clockwise seen from
// above, starting at the low x, low y corner.
Vector3f SquareCorner(float x0, float y0, float x1, float y1, float z, int i) {
    // The remainder lets callers ask for corner i + 1 on the last side: 4 is corner 0 again.
    switch (i % 4) {
        case 0: return {x0, y0, z};
        case 1: return {x1, y0, z};
        case 2: return {x1, y1, z};
        default: return {x0, y1, z};
    }
}

}  // namespace

// Right-hand rule: corners (0,0,0), (1,0,0), (0,1,0), counter-clockwise from above, give (0,0,1).
Vector3f FacetNormal(const Vector3f& a, const Vector3f& b, const Vector3f& c) {
    Vector3f n = Cross(b - a, c - a);
    n.normalize();
    return n;
}

std::vector<Triangle> MakeBox(const Vector3f& min, const Vector3f& size) {
    Vector3f max = min + size;
    float x0 = min.x, y0 = min.y, z0 = min.z, x1 = max.x, y1 = max.y, z1 = max.z;
    std::vector<Triangle> out;
    AddQuad(out, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});  // -Z
    AddQuad(out, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});  // +Z
    AddQuad(out, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});  // -Y
    AddQuad(out, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});  // +Y
    AddQuad(out, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});  // -X
    AddQuad(out, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});  // +X
    return out;
}

std::vector<Triangle> MakeDividedBox(const Vector3f& min, const Vector3f& size, int divisions) {
    // Fewer than one division is taken as one, which gives the 12 facets of a plain box; n
    // divisions give 12 * n * n, so 2 give 48.
    int n = std::max(divisions, 1);
    // One list of grid lines per axis, so that every side meets its
    // neighbours at bit-for-bit equal corners.
    std::vector<float> xs, ys, zs;
    for (int i = 0; i <= n; ++i) {
        xs.push_back(min.x + size.x * i / n);
        ys.push_back(min.y + size.y * i / n);
        zs.push_back(min.z + size.z * i / n);
    }
    // The ends are taken from the lists, not worked out again as min + size, which might round
    // differently and leave the sides apart.
    float x0 = xs.front(), x1 = xs.back(), y0 = ys.front(), y1 = ys.back(), z0 = zs.front(), z1 = zs.back();
    std::vector<Triangle> out;
    // corner(a, b) of one side, with the corners of MakeBox's quads in the same turn.
    auto side = [&](auto corner) {
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) AddQuad(out, corner(a, b), corner(a + 1, b), corner(a + 1, b + 1), corner(a, b + 1));
    };
    // Which of a and b runs along which axis sets the turn of the quads. Here a follows y and b
    // follows x, the reverse of +Z, so the side faces down; swapping them would turn it inside
    // out.
    side([&](int a, int b) { return Vector3f(xs[b], ys[a], z0); });  // -Z
    side([&](int a, int b) { return Vector3f(xs[a], ys[b], z1); });  // +Z
    side([&](int a, int b) { return Vector3f(xs[a], y0, zs[b]); });  // -Y
    side([&](int a, int b) { return Vector3f(xs[b], y1, zs[a]); });  // +Y
    side([&](int a, int b) { return Vector3f(x0, ys[b], zs[a]); });  // -X
    side([&](int a, int b) { return Vector3f(x1, ys[a], zs[b]); });  // +X
    return out;
}

// The hole is square and runs through the whole height. holeSide must be above zero and below both
// size.x and size.y for the walls to have any thickness.
std::vector<Triangle> MakeBoxWithHole(const Vector3f& min, const Vector3f& size, float holeSide) {
    Vector3f max = min + size;
    // Centred: a size of 10 from 0 with a hole of 4 puts the hole from 3 to 7.
    float hx0 = min.x + (size.x - holeSide) / 2, hx1 = hx0 + holeSide;
    float hy0 = min.y + (size.y - holeSide) / 2, hy1 = hy0 + holeSide;
    std::vector<Triangle> out;
    // Each turn builds one side of the ring out of four quads, so the mesh has 32 facets. The
    // rings at top and bottom are split at the corners, where the next turn picks up the same
    // points.
    for (int i = 0; i < 4; ++i) {
        Vector3f outerLow = SquareCorner(min.x, min.y, max.x, max.y, min.z, i);
        Vector3f outerLowNext = SquareCorner(min.x, min.y, max.x, max.y, min.z, i + 1);
        Vector3f outerHigh = SquareCorner(min.x, min.y, max.x, max.y, max.z, i);
        Vector3f outerHighNext = SquareCorner(min.x, min.y, max.x, max.y, max.z, i + 1);
        Vector3f innerLow = SquareCorner(hx0, hy0, hx1, hy1, min.z, i);
        Vector3f innerLowNext = SquareCorner(hx0, hy0, hx1, hy1, min.z, i + 1);
        Vector3f innerHigh = SquareCorner(hx0, hy0, hx1, hy1, max.z, i);
        Vector3f innerHighNext = SquareCorner(hx0, hy0, hx1, hy1, max.z, i + 1);
        AddQuad(out, outerLow, outerLowNext, outerHighNext, outerHigh);   // outer wall, faces out
        // Goes up first where the outer wall goes along first; this opposite turn makes the wall
        // face the hole.
        AddQuad(out, innerLow, innerHigh, innerHighNext, innerLowNext);   // hole wall, faces the hole
        AddQuad(out, outerHigh, outerHighNext, innerHighNext, innerHigh); // top ring, faces up
        AddQuad(out, outerLow, innerLow, innerLowNext, outerLowNext);     // bottom ring, faces down
    }
    return out;
}

std::vector<Triangle> MakeTorus(const Vector3f& center, float ringRadius, float tubeRadius, int around,
                                int across) {
    // With fewer than three steps the ring or the tube would have no inside.
    around = std::max(around, 3);
    across = std::max(across, 3);
    std::vector<Vector3f> grid(static_cast<size_t>(around) * across);
    // The indices wrap, so the last row and column join the first through the very same points and
    // the seam closes exactly.
    auto at = [&](int i, int j) -> Vector3f& { return grid[static_cast<size_t>(i % around) * across + j % across]; };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            double u = kTwoPi * i / around, v = kTwoPi * j / across;
            // v = 0 is the outer rim, at ringRadius + tubeRadius, and half a turn on is the inner
            // one, at their difference. tubeRadius must stay below ringRadius, or the tube runs
            // into itself.
            double radius = ringRadius + tubeRadius * std::cos(v);
            at(i, j) = center + Vector3f(static_cast<float>(radius * std::cos(u)),
                                         static_cast<float>(radius * std::sin(u)),
                                         static_cast<float>(tubeRadius * std::sin(v)));
        }
    std::vector<Triangle> out;
    out.reserve(grid.size() * 2);
    // Stepping along the ring first and then round the tube makes the quads face out.
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) AddQuad(out, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    return out;
}

std::vector<Triangle> MakeTessellatedSolid(int facetCount) {
    const int across = 40;
    // Each step round the ring adds 80 facets, and the count is rounded up: 1000 asks for 13
    // steps, so 1040 facets. The least is three steps, 240 facets.
    int around = std::max(3, (facetCount + 2 * across - 1) / (2 * across));
    const float ring = 40, tube = 10;
    // The centre is shifted by the radii so that the solid stays within 0 to 100 in x and y and 0
    // to 20 in z.
    return MakeTorus({ring + tube, ring + tube, tube}, ring, tube, around, across);
}

std::vector<Triangle> DamageMesh(const std::vector<Triangle>& mesh, const MeshDamage& damage) {
    // A fixed seed makes the same damage come back from run to run.
    std::mt19937 random(damage.seed);
    std::uniform_real_distribution<double> chance(0, 1);
    // nudgeDistance must not be negative, as the distribution needs its lower bound first.
    std::uniform_real_distribution<float> offset(-damage.nudgeDistance, damage.nudgeDistance);
    std::vector<Triangle> out;
    out.reserve(mesh.size());
    for (Triangle t : mesh) {
        // A removed facet draws no further numbers, so a change to one chance also shifts which
        // later facets are hit by the others. A chance of 0 switches that damage off.
        if (chance(random) < damage.removeChance) continue;
        if (chance(random) < damage.flipChance) {
            // Corners and normal are turned together: the facet faces the wrong way but still
            // agrees with itself.
            std::swap(t.B, t.C);
            t.Normal = -t.Normal;
        }
        // Only this facet's copy of the corner moves, so it comes away from its neighbours. The
        // normal keeps its old value.
        if (chance(random) < damage.nudgeChance) t.A += Vector3f(offset(random), offset(random), offset(random));
        out.push_back(t);
    }
    return out;
}

std::vector<Triangle> StandUp(std::vector<Triangle> mesh) {
    // Swapping two axes mirrors the mesh: (1, 2, 3) becomes (1, 3, 2). That reverses the turn of
    // each facet, and the swap of B and C below restores it to match the turned normal.
    auto turn = [](Vector3f& v) { std::swap(v.y, v.z); };
    for (Triangle& t : mesh) {
        turn(t.A), turn(t.B), turn(t.C), turn(t.Normal);
        std::swap(t.B, t.C);
    }
    return mesh;
}

STLModel ModelOf(const std::vector<Triangle>& triangles) {
    STLModel model;
    model.triangles = triangles;
    // Without triangles there is no corner to start from, so the bounds stay as STLModel sets
    // them.
    if (triangles.empty()) return model;
    // Starting from a real corner keeps the bounds tight for a mesh that lies away from the
    // origin.
    model.Min = model.Max = triangles.front().A;
    for (const Triangle& t : triangles)
        for (const Vector3f& p : {t.A, t.B, t.C})
            for (int axis = 0; axis < 3; ++axis) {
                model.Min[axis] = std::min(model.Min[axis], p[axis]);
                model.Max[axis] = std::max(model.Max[axis], p[axis]);
            }
    model.Center = (model.Min + model.Max) * 0.5f;
    return model;
}

STLModel SpanningModel(const Vector3f& min, const Vector3f& max) {
    STLModel model;
    // One facet with min and max among its corners is enough for its own extent to match the
    // bounds set below. Its normal is a fixed upward one, not worked out from the corners.
    model.triangles.push_back({min, Vector3f(max.x, min.y, min.z), max, Vector3f(0, 0, 1)});
    model.Min = min;
    model.Max = max;
    model.Center = (min + max) * 0.5f;
    return model;
}
