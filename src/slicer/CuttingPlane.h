#pragma once

#include <cstdint>
#include <vector>

#include "geometry/Vector2f.h"

// A cut line joins two entries of the plane's vertices.
struct CutLine {
    int32_t start = 0;
    int32_t end = 0;
};

// A closed outline (the last point joins the first).  Material lies on the
// right: outer boundaries run clockwise, holes counter-clockwise.
struct Polygon {
    std::vector<Vector2f> points;
    bool hole = false;
};

// One layer of one model: the cut, its linked outlines and its shrunk outlines.
struct CuttingPlane {
    Vector2f Min;
    Vector2f Max;
    std::vector<CutLine> lines;
    std::vector<Polygon> polygons;
    std::vector<Vector2f> vertices;
    std::vector<Polygon> offsetPolygons;
};
