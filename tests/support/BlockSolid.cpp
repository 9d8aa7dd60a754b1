/*
 * Keeps a solid as a grid of filled or empty cells and derives both its point test and its surface
 * from them. Set marks cells, then Inside and Triangles read them through Filled, so the two
 * answers describe the same solid. Triangles builds a new list at each call and sees the cells as
 * they are at that moment.
 */
#include "support/BlockSolid.h"

#include <algorithm>

#include "support/MeshFactory.h"

namespace {

int CellOf(const std::vector<float>& lines, double v) {
    if (v < lines.front() || v >= lines.back()) return -1;
    return static_cast<int>(std::upper_bound(lines.begin(), lines.end(), v) - lines.begin()) - 1;
}

void AddQuad(std::vector<Triangle>& out, const Vector3f& a, const Vector3f& b, const Vector3f& c,
             const Vector3f& d) {
    out.push_back({a, b, c, FacetNormal(a, b, c)});
    out.push_back({a, c, d, FacetNormal(a, c, d)});
}

}  // namespace

// The cell counts read x, y and z, so those fields must stay declared before filled, whatever the
// order written here.
BlockSolid::BlockSolid(std::vector<float> xLines, std::vector<float> yLines, std::vector<float> zLines)
    : x(std::move(xLines)), y(std::move(yLines)), z(std::move(zLines)),
      filled(static_cast<size_t>(CellsX()) * CellsY() * CellsZ(), 0) {}

bool BlockSolid::Filled(int i, int j, int k) const {
    // Counting the outside as empty lets Triangles close the solid at the grid's border without a
    // special case.
    if (i < 0 || j < 0 || k < 0 || i >= CellsX() || j >= CellsY() || k >= CellsZ()) return false;
    return filled[i + CellsX() * (j + CellsY() * k)] != 0;
}

// A cell that the box covers only in part keeps its value.
void BlockSolid::Set(float x0, float y0, float z0, float x1, float y1, float z1, bool value) {
    for (int k = 0; k < CellsZ(); ++k)
        for (int j = 0; j < CellsY(); ++j)
            for (int i = 0; i < CellsX(); ++i)
                if (x[i] >= x0 && x[i + 1] <= x1 && y[j] >= y0 && y[j + 1] <= y1 && z[k] >= z0 && z[k + 1] <= z1)
                    filled[i + CellsX() * (j + CellsY() * k)] = value;
}

bool BlockSolid::Inside(double px, double py, double pz) const {
    return Filled(CellOf(x, px), CellOf(y, py), CellOf(z, pz));
}

std::vector<Triangle> BlockSolid::Triangles() const {
    std::vector<Triangle> out;
    for (int k = 0; k < CellsZ(); ++k)
        for (int j = 0; j < CellsY(); ++j)
            for (int i = 0; i < CellsX(); ++i) {
                if (!Filled(i, j, k)) continue;
                float x0 = x[i], x1 = x[i + 1], y0 = y[j], y1 = y[j + 1], z0 = z[k], z1 = z[k + 1];
                // A side is emitted only towards an empty neighbour, so two filled cells leave no
                // wall between them.
                if (!Filled(i, j, k - 1)) AddQuad(out, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});
                if (!Filled(i, j, k + 1)) AddQuad(out, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});
                if (!Filled(i, j - 1, k)) AddQuad(out, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});
                if (!Filled(i, j + 1, k)) AddQuad(out, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});
                if (!Filled(i - 1, j, k)) AddQuad(out, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});
                if (!Filled(i + 1, j, k)) AddQuad(out, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});
            }
    return out;
}
