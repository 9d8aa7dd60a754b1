#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "geometry/STLModel.h"
#include "ports/SliceDrawing.h"
#include "support/MeshFactory.h"
#include "slicer/CuttingPlane.h"

// The outline of an axis-aligned square, clockwise or counter-clockwise
// seen from above, starting at the lower-left corner.
inline Polygon Square(float x0, float y0, float side, bool clockwise = true) {
    Polygon square;
    float x1 = x0 + side, y1 = y0 + side;
    if (clockwise)
        square.points = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    else
        square.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    square.hole = !clockwise;
    return square;
}

// The clockwise outline of the axis-aligned rectangle x0..x1 by y0..y1.
inline Polygon Rectangle(float x0, float y0, float x1, float y1) {
    Polygon rectangle;
    rectangle.points = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    return rectangle;
}

// A plane whose outlines are these.
inline CuttingPlane PlaneOf(std::vector<Polygon> polygons) {
    CuttingPlane plane;
    plane.polygons = std::move(polygons);
    return plane;
}

// The outline with its points in the reverse order.
inline Polygon Reversed(Polygon polygon) {
    std::reverse(polygon.points.begin(), polygon.points.end());
    polygon.hole = !polygon.hole;
    return polygon;
}

// Twice the signed area: negative for clockwise outlines.
inline double SignedArea2(const std::vector<Vector2f>& points) {
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector2f& a = points[i];
        const Vector2f& b = points[(i + 1) % points.size()];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return sum;
}

inline double AreaOf(const std::vector<Polygon>& region) {
    double sum = 0;
    for (const Polygon& p : region) sum += SignedArea2(p.points) / 2;
    return sum;
}

// Whether the outline has exactly these corners in this cyclic order.
inline bool SameCycle(const std::vector<Vector2f>& points, const std::vector<Vector2f>& expected, float tolerance) {
    if (points.size() != expected.size()) return false;
    for (size_t shift = 0; shift < points.size(); ++shift) {
        bool all = true;
        for (size_t i = 0; i < points.size() && all; ++i) {
            const Vector2f& p = points[(i + shift) % points.size()];
            all = std::abs(p.x - expected[i].x) <= tolerance && std::abs(p.y - expected[i].y) <= tolerance;
        }
        if (all) return true;
    }
    return false;
}

// Even-odd inside test against every contour of a region.
inline bool InsideRegion(const std::vector<Polygon>& region, const Vector2f& p) {
    bool inside = false;
    for (const Polygon& polygon : region) {
        const std::vector<Vector2f>& v = polygon.points;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
    }
    return inside;
}

// Keeps every drawing call as one line of text, for tests.
class RecordingSliceDrawing : public SliceDrawing {
public:
    void SetColour(float r, float g, float b, float a) override { Add("colour", {r, g, b, a}); }
    void SetPointSize(float size) override { Add("pointsize", {size}); }
    void SetPointSmoothing(bool smooth) override { Add("smooth", {smooth ? 1.0f : 0.0f}); }
    void SetLineWidth(float width) override { Add("linewidth", {width}); }
    void DrawPoints(const std::vector<Vector2f>& points, float z) override { Add("points", {float(points.size()), z}); }
    void DrawLineLoop(const std::vector<Vector2f>& points, float z) override { Add("loop", {float(points.size()), z}); }
    void DrawLines(const std::vector<Vector2f>& ends, float z) override { Add("lines", {float(ends.size()), z}); }
    void DrawLabel(const std::string& text, float, float, float z) override { calls.push_back("label " + text + " " + Number(z)); }

    size_t Count(const std::string& call) const {
        return std::count(calls.begin(), calls.end(), call);
    }
    std::vector<std::string> calls;

private:
    static std::string Number(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }
    void Add(const std::string& name, std::vector<float> values) {
        std::string line = name;
        for (float v : values) line += " " + Number(v);
        calls.push_back(line);
    }
};
