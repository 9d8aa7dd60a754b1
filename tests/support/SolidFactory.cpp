/*
 * Generates triangle lists for test solids by placing points on circles, rings or grids and
 * joining neighbours through Facet and AddQuad. Corner order alone decides which way a facet
 * faces, since the normal is computed from it, so each builder lists corners counter-clockwise as
 * seen from outside. Corners shared between facets are either stored once or recomputed from the
 * same index by the same formula, which keeps them bit-for-bit equal and the mesh closed. Counts
 * and sizes are not checked, so callers must pass sensible ones.
 */
#include "support/SolidFactory.h"

#include <cmath>

#include "support/MeshFactory.h"

namespace {

const double kPi = 3.14159265358979323846;

Triangle Facet(const Vector3f& a, const Vector3f& b, const Vector3f& c) { return {a, b, c, FacetNormal(a, b, c)}; }

// Splits the quad along a to c. The corners need not lie in one plane, as on twisted walls,
// because each half gets its own normal.
void AddQuad(std::vector<Triangle>& out, const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d) {
    out.push_back(Facet(a, b, c));
    out.push_back(Facet(a, c, d));
}

Vector3f OnCircle(float cx, float cy, float radius, int i, int segments, float z) {
    // The wrap makes i == segments give the same point as i == 0; the sine of a full turn computed
    // in floating point is not exactly zero, and the seam would stay open.
    double angle = 2 * kPi * (i % segments) / segments;
    return {static_cast<float>(cx + radius * std::cos(angle)), static_cast<float>(cy + radius * std::sin(angle)), z};
}

}  // namespace

// Corners run counter-clockwise from the +X axis, outer ones at even indices: five points give ten
// corners, 36 degrees apart.
std::vector<Vector2f> StarOutline(int points, float outerRadius, float innerRadius) {
    std::vector<Vector2f> outline;
    for (int i = 0; i < 2 * points; ++i) {
        double angle = kPi * i / points;
        double r = i % 2 ? innerRadius : outerRadius;
        outline.emplace_back(static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle)));
    }
    return outline;
}

std::vector<Triangle> MakeTwistedExtrusion(const std::vector<Vector2f>& outline, float height, int slices,
                                           float twistDegrees) {
    // The outline must run counter-clockwise around the origin, with every corner in direct view
    // of it, because both caps are fans from a centre on the Z axis. At least one slice is needed.
    size_t n = outline.size();
    std::vector<std::vector<Vector3f>> rings(slices + 1);
    for (int i = 0; i <= slices; ++i) {
        // The minus sign makes a positive twist turn clockwise seen from above: with 90 degrees
        // over 10 slices, ring 5 stands at -45.
        double turn = -twistDegrees * kPi / 180 * i / slices;
        float z = height * i / slices;
        for (const Vector2f& p : outline)
            rings[i].emplace_back(static_cast<float>(p.x * std::cos(turn) - p.y * std::sin(turn)),
                                  static_cast<float>(p.x * std::sin(turn) + p.y * std::cos(turn)), z);
    }
    std::vector<Triangle> out;
    Vector3f bottom(0, 0, 0), top(0, 0, height);
    for (size_t j = 0; j < n; ++j) {
        size_t k = (j + 1) % n;
        // The bottom fan takes the edge backwards so that it faces down; the top fan takes it
        // forwards.
        out.push_back(Facet(bottom, rings[0][k], rings[0][j]));
        out.push_back(Facet(top, rings[slices][j], rings[slices][k]));
        for (int i = 0; i < slices; ++i) AddQuad(out, rings[i][j], rings[i][k], rings[i + 1][k], rings[i + 1][j]);
    }
    return out;
}

std::vector<Triangle> MakeUvSphere(const Vector3f& center, float radius, int segments, int rings) {
    // Rings count up from the south pole, as the negated cosine shows. The poles themselves are
    // separate single points, so this is called only for rings 1 to rings - 1 and no facet
    // collapses there.
    auto point = [&](int ring, int segment) {
        double polar = kPi * ring / rings, azimuth = 2 * kPi * (segment % segments) / segments;
        return center + Vector3f(static_cast<float>(radius * std::sin(polar) * std::cos(azimuth)),
                                 static_cast<float>(radius * std::sin(polar) * std::sin(azimuth)),
                                 static_cast<float>(-radius * std::cos(polar)));
    };
    Vector3f south = center + Vector3f(0, 0, -radius), north = center + Vector3f(0, 0, radius);
    std::vector<Triangle> out;
    for (int s = 0; s < segments; ++s) {
        out.push_back(Facet(south, point(1, s + 1), point(1, s)));
        out.push_back(Facet(north, point(rings - 1, s), point(rings - 1, s + 1)));
        // With two rings this loop does not run and the two fans meet at the equator. Eight
        // segments and four rings give 8 * (2 + 4) = 48 facets.
        for (int r = 1; r + 1 < rings; ++r) AddQuad(out, point(r, s), point(r, s + 1), point(r + 1, s + 1), point(r + 1, s));
    }
    return out;
}

std::vector<Triangle> MakeTube(float cx, float cy, float outerRadius, float innerRadius, float height,
                               int segments) {
    std::vector<Triangle> out;
    for (int i = 0; i < segments; ++i) {
        // Small letters lie at z = 0 and capitals at the full height; 0 and 1 are the two sides of
        // the current segment. The four quads make 8 facets per segment.
        Vector3f o0 = OnCircle(cx, cy, outerRadius, i, segments, 0), o1 = OnCircle(cx, cy, outerRadius, i + 1, segments, 0);
        Vector3f i0 = OnCircle(cx, cy, innerRadius, i, segments, 0), i1 = OnCircle(cx, cy, innerRadius, i + 1, segments, 0);
        Vector3f O0 = OnCircle(cx, cy, outerRadius, i, segments, height), O1 = OnCircle(cx, cy, outerRadius, i + 1, segments, height);
        Vector3f I0 = OnCircle(cx, cy, innerRadius, i, segments, height), I1 = OnCircle(cx, cy, innerRadius, i + 1, segments, height);
        AddQuad(out, o0, o1, O1, O0);  // outer wall
        AddQuad(out, i1, i0, I0, I1);  // inner wall, facing the hole
        AddQuad(out, O0, O1, I1, I0);  // top
        AddQuad(out, o1, o0, i0, i1);  // bottom
    }
    return out;
}

// The inner wall starts at the floor's height instead of at zero, and two fans close the underside
// and the floor. This needs innerRadius below outerRadius and floorThickness between zero and
// height.
std::vector<Triangle> MakeCup(float cx, float cy, float outerRadius, float innerRadius, float floorThickness,
                              float height, int segments) {
    std::vector<Triangle> out;
    Vector3f bottomCentre(cx, cy, 0), floorCentre(cx, cy, floorThickness);
    for (int i = 0; i < segments; ++i) {
        Vector3f o0 = OnCircle(cx, cy, outerRadius, i, segments, 0), o1 = OnCircle(cx, cy, outerRadius, i + 1, segments, 0);
        Vector3f O0 = OnCircle(cx, cy, outerRadius, i, segments, height), O1 = OnCircle(cx, cy, outerRadius, i + 1, segments, height);
        Vector3f f0 = OnCircle(cx, cy, innerRadius, i, segments, floorThickness);
        Vector3f f1 = OnCircle(cx, cy, innerRadius, i + 1, segments, floorThickness);
        Vector3f I0 = OnCircle(cx, cy, innerRadius, i, segments, height), I1 = OnCircle(cx, cy, innerRadius, i + 1, segments, height);
        AddQuad(out, o0, o1, O1, O0);  // outer wall
        AddQuad(out, f1, f0, I0, I1);  // inner wall
        AddQuad(out, O0, O1, I1, I0);  // rim
        out.push_back(Facet(bottomCentre, o1, o0));
        out.push_back(Facet(floorCentre, f0, f1));
    }
    return out;
}

std::vector<Triangle> MakeHeightField(float x0, float y0, float sx, float sy, int nx, int ny,
                                      const std::function<float(float, float)>& surface) {
    // Both grids are stored so that surface is called once per grid point and the walls reuse the
    // very same corners. The surface should stay above zero, where the flat bottom lies. With nx =
    // 2 and ny = 3 there are 12 calls and 44 facets.
    std::vector<std::vector<Vector3f>> topGrid(nx + 1), bottomGrid(nx + 1);
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= ny; ++j) {
            float x = x0 + sx * i / nx, y = y0 + sy * j / ny;
            topGrid[i].emplace_back(x, y, surface(x, y));
            bottomGrid[i].emplace_back(x, y, 0.0f);
        }
    std::vector<Triangle> out;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            AddQuad(out, topGrid[i][j], topGrid[i + 1][j], topGrid[i + 1][j + 1], topGrid[i][j + 1]);
            AddQuad(out, bottomGrid[i][j], bottomGrid[i][j + 1], bottomGrid[i + 1][j + 1], bottomGrid[i + 1][j]);
        }
    // Walls at the low and high Y sides, then below at the low and high X sides; opposite walls
    // run in opposite directions so that both face outward.
    for (int i = 0; i < nx; ++i) {
        AddQuad(out, bottomGrid[i][0], bottomGrid[i + 1][0], topGrid[i + 1][0], topGrid[i][0]);
        AddQuad(out, bottomGrid[i + 1][ny], bottomGrid[i][ny], topGrid[i][ny], topGrid[i + 1][ny]);
    }
    for (int j = 0; j < ny; ++j) {
        AddQuad(out, bottomGrid[0][j + 1], bottomGrid[0][j], topGrid[0][j], topGrid[0][j + 1]);
        AddQuad(out, bottomGrid[nx][j], bottomGrid[nx][j + 1], topGrid[nx][j + 1], topGrid[nx][j]);
    }
    return out;
}

// Needs z0 below z1, or the facets would face inward; each segment gives 4 facets.
std::vector<Triangle> MakeCylinder(float cx, float cy, float radius, float z0, float z1, int segments) {
    std::vector<Triangle> out;
    Vector3f bottomCentre(cx, cy, z0), topCentre(cx, cy, z1);
    for (int i = 0; i < segments; ++i) {
        Vector3f b0 = OnCircle(cx, cy, radius, i, segments, z0), b1 = OnCircle(cx, cy, radius, i + 1, segments, z0);
        Vector3f t0 = OnCircle(cx, cy, radius, i, segments, z1), t1 = OnCircle(cx, cy, radius, i + 1, segments, z1);
        AddQuad(out, b0, b1, t1, t0);
        out.push_back(Facet(bottomCentre, b1, b0));
        out.push_back(Facet(topCentre, t0, t1));
    }
    return out;
}

// The profile's x and y become X and Z. It must run counter-clockwise in those axes, with y0 below
// y1, for the walls to face outward.
std::vector<Triangle> MakeExtrudedAlongY(const std::vector<Vector2f>& profile, float y0, float y1) {
    size_t n = profile.size();
    auto at = [&](size_t i, float y) { return Vector3f(profile[i % n].x, y, profile[i % n].y); };
    std::vector<Triangle> out;
    for (size_t i = 0; i < n; ++i) AddQuad(out, at(i, y0), at(i, y1), at(i + 1, y1), at(i + 1, y0));
    // Each cap is a fan from corner 0, so the profile must be convex or at least wholly visible
    // from that corner. Four corners give 8 wall and 4 cap facets.
    for (size_t i = 1; i + 1 < n; ++i) {
        out.push_back(Facet(at(0, y0), at(i, y0), at(i + 1, y0)));  // facing -Y
        out.push_back(Facet(at(0, y1), at(i + 1, y1), at(i, y1)));  // facing +Y
    }
    return out;
}

// Positive degrees turn counter-clockwise seen from above. Equal corners go through the same
// arithmetic and stay equal, so a closed mesh remains closed, and the normals are computed afresh
// from the turned corners.
std::vector<Triangle> TurnedAboutZ(std::vector<Triangle> triangles, float degrees, float cx, float cy) {
    double angle = degrees * kPi / 180, c = std::cos(angle), s = std::sin(angle);
    auto turn = [&](Vector3f& p) {
        double x = p.x - cx, y = p.y - cy;
        p.x = static_cast<float>(cx + x * c - y * s);
        p.y = static_cast<float>(cy + x * s + y * c);
    };
    for (Triangle& t : triangles) {
        turn(t.A);
        turn(t.B);
        turn(t.C);
        t.Normal = FacetNormal(t.A, t.B, t.C);
    }
    return triangles;
}
