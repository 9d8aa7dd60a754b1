#include "slicer/CornerOffset.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// A corner moves at most this many times the inset: every turn of up to
// 141 degrees (a corner of 39 degrees and more) keeps its exact miter.
// Sharper ones, spikes and near-reversals, where the miter runs off towards
// infinity, are squared off or left to the union that resolves the outline.
// Three keeps the corners of ordinary parts exact and bounds the move of a
// sharp one to about a millimetre at the default extrusion width.
constexpr float kMiterLimit = 3;

// Points nearer than this (ten micrometres, far below what a nozzle draws)
// give no usable edge direction and make one corner: a cut through a vertex
// ring leaves such twins, and a zig-zag of them would cross itself.
constexpr float kShortestEdge = 1e-2f;

// Right normals: the side of the edge where the material lies.
Vector2f MaterialSide(const Vector2f& direction) { return {direction.y, -direction.x}; }

// One corner of an outline, cur, between the edges prev -> cur -> next,
// and where it moves so that both edge lines shift by k into the material.
struct Corner {
    Vector2f cur, d1, d2;      // the point and its unit edge directions
    float turn = 0;            // the turning angle, 0 to pi
    bool fixed = true;         // no choice: the point stays or moves square to its edges
    bool converging = false;   // the offset edges cross here rather than part
    bool withinLimit = false;  // the miter point lies within the miter limit
    Vector2f miter;            // the corner of the two offset edge lines
    float shortening = 0;      // how much of each edge a converging miter takes up
};

Corner MeasureCorner(const Vector2f& prev, const Vector2f& cur, const Vector2f& next, float k) {
    Corner c;
    c.cur = c.miter = cur;
    c.d1 = (cur - prev).normalized();
    c.d2 = (next - cur).normalized();
    Vector2f b = (c.d2 - c.d1).normalized();
    float lengths = c.d1.length() * c.d2.length();
    if (lengths == 0 || k == 0) return c;
    // Rounding can push the cosine of a straight point past 1.
    float m = std::acos(std::clamp(Dot(c.d1, c.d2) / lengths, -1.0f, 1.0f));
    // A straight point moves square to its edges, as nearly straight ones
    // do; so does one whose turn rounds to none, where the angle sum below
    // would flip its move out of the material.
    if ((b.x == 0 && b.y == 0) || m == 0) {
        c.miter = cur + MaterialSide(c.d1) * k;
        return c;
    }
    float a = m + kPi;  // m lies in (0, pi]: zero returned above
    float cross = c.d1.x * c.d2.y - c.d1.y * c.d2.x;
    float divisor = cross < 0 ? std::cos((kPi - a) / 2) : std::sin(a / 2);
    c.fixed = false;
    c.turn = m;
    c.converging = (cross < 0) == (k > 0);
    c.withinLimit = std::fabs(divisor) * kMiterLimit >= 1;
    if (c.withinLimit) c.miter = cross < 0 ? cur + b * k / divisor : cur - b * k / divisor;
    if (c.converging && c.withinLimit) c.shortening = std::fabs(k) * std::tan(m / 2);
    return c;
}

// The miter point where it is the corner of the inset: within the limit,
// and where the offset edges cross, both edges long enough to reach it
// after what their other corners take up.  Otherwise the points the
// standard offset gives: where the offset edges cross, the end of the one,
// the corner itself and the start of the other (the union cuts the loop
// off at their true crossing); where they part, a square end k from the
// corner.
void AppendCorner(const Corner& c, bool edgesReach, float k, std::vector<Vector2f>& out) {
    if (c.fixed || (c.withinLimit && (!c.converging || edgesReach))) return out.push_back(c.miter);
    Vector2f n1 = MaterialSide(c.d1) * k;
    Vector2f n2 = MaterialSide(c.d2) * k;
    if (c.converging) {
        out.push_back(c.cur + n1);
        out.push_back(c.cur);
        out.push_back(c.cur + n2);
        return;
    }
    float along = std::fabs(k) * std::tan(c.turn / 4);
    out.push_back(c.cur + n1 + c.d1 * along);
    out.push_back(c.cur + n2 - c.d2 * along);
}

}  // namespace

Polygon OffsetOutline(const Polygon& polygon, float k) {
    const std::vector<Vector2f>& points = polygon.points;
    size_t n = points.size();
    std::vector<size_t> before(n), after(n);
    std::vector<Corner> corners(n);
    for (size_t i = 0; i < n; ++i) {
        before[i] = NeighbourApart(points, i, -1, kShortestEdge);
        after[i] = NeighbourApart(points, i, +1, kShortestEdge);
        corners[i] = MeasureCorner(points[before[i]], points[i], points[after[i]], k);
    }
    Polygon offset;
    offset.points.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // A run of points each nearer than that to the one before is one
        // corner: each of them would turn the same way and double the path back.
        if (n > 1 && (points[i] - points[(i + n - 1) % n]).length() < kShortestEdge) continue;
        float own = corners[i].shortening;
        bool edgesReach = own + corners[before[i]].shortening <= Distance(points[i], points[before[i]]) &&
                          own + corners[after[i]].shortening <= Distance(points[i], points[after[i]]);
        AppendCorner(corners[i], edgesReach, k, offset.points);
    }
    if (offset.points.empty() && n > 0) AppendCorner(corners[0], true, k, offset.points);
    return offset;
}
