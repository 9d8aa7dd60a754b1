#pragma once

#include <vector>

#include "support/BlockSolid.h"

// Square cells over a rectangle of the bed, for measuring what a layer
// covers against the exact cross-section of a solid.
struct CellGrid {
    double x0 = 0, y0 = 0, cell = 0.05;
    int nx = 0, ny = 0;

    double CenterX(int i) const { return x0 + (i + 0.5) * cell; }
    double CenterY(int j) const { return y0 + (j + 0.5) * cell; }
    double CellArea() const { return cell * cell; }
    size_t Cells() const { return static_cast<size_t>(nx) * ny; }
};

// The grid over the solid's footprint moved by (dx, dy), with a margin.
CellGrid GridAround(const BlockSolid& solid, double dx, double dy, double margin, double cell);

// Marks (sets to 1) the cells whose centres lie within radius of the segment a-b.
void MarkBead(const CellGrid& grid, std::vector<char>& mask, double ax, double ay, double bx, double by,
              double radius);

// The cross-section of the solid at height z, moved by (dx, dy): which cells
// lie inside, and how deep (the distance from the outline, up to maxDepth).
struct SectionCells {
    std::vector<char> inside;
    std::vector<float> depth;
};
SectionCells CutCells(const BlockSolid& solid, double z, double dx, double dy, const CellGrid& grid,
                      double maxDepth);
