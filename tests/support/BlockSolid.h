#pragma once

#include <vector>

#include "geometry/Triangle.h"

// A solid made of the filled cells of a rectilinear grid: cups, islands and
// overhangs whose cross-section at any height is known exactly, for checking
// a conversion against the solid.
struct BlockSolid {
    // Increasing grid lines; cell (i, j, k) spans x[i]..x[i+1], y[j]..y[j+1], z[k]..z[k+1].
    std::vector<float> x, y, z;
    std::vector<char> filled;  // cell (i, j, k) at i + nx * (j + ny * k)

    BlockSolid(std::vector<float> xLines, std::vector<float> yLines, std::vector<float> zLines);

    int CellsX() const { return static_cast<int>(x.size()) - 1; }
    int CellsY() const { return static_cast<int>(y.size()) - 1; }
    int CellsZ() const { return static_cast<int>(z.size()) - 1; }
    bool Filled(int i, int j, int k) const;  // false outside the grid
    // Fills (or empties) every cell inside the box; the box's sides should be grid lines.
    void Set(float x0, float y0, float z0, float x1, float y1, float z1, bool value = true);
    // Whether the point lies in a filled cell (a point on a cell's side counts
    // for the cell above or to the right of it).
    bool Inside(double px, double py, double pz) const;

    // The surface between filled and empty cells: two facets per cell side,
    // facing out, corners shared bit-for-bit, every edge met by two facets
    // as long as no two cells touch along an edge only.
    std::vector<Triangle> Triangles() const;
};
