#pragma once

#include <functional>
#include <vector>

#include "LayerRaster.h"

// One layer's print against the solid's cross-section, both as cells of one
// grid: the section from the solid's own description of its inside, the
// print from the extruding moves drawn as beads.

// The cells whose centres lie inside: inside(x, y) in bed coordinates.
std::vector<char> SectionMask(const CellGrid& grid, const std::function<bool(double, double)>& inside);

// How far (mm) each marked cell's centre lies from the side of the nearest
// unmarked cell, by a chamfer distance over the grid (at most 8 % long); 0 for
// unmarked cells.  Beyond the grid's edge the cells count as marked when
// beyondMarked, else as unmarked.
std::vector<float> DistanceToUnmarked(const CellGrid& grid, const std::vector<char>& mask, bool beyondMarked);

// The fit of a print to a section.  The section falls into islands (cells
// joined by a side); an island at least minWidth wide must be printed: its
// rim, the cells up to rimDepth from its edge, covered by the beads, except
// for the excused cells (none when excused is empty).  A narrower one may be
// left out.  Beads may reach past the section by at most allowedOvershoot.
struct FitLimits {
    double minWidth = 0;
    double rimDepth = 0;
    double allowedOvershoot = 0;
};

struct SectionFit {
    int islands = 0;          // wide enough to print
    int narrowIslands = 0;    // narrower than minWidth
    double worstRimCover = 1; // the lowest rim cover of the islands to print
    double worstRimX = 0, worstRimY = 0;  // the deepest bare cell of that island's rim
    double sectionArea = 0, printedArea = 0, coveredArea = 0;  // mm2
    double overshootArea = 0;  // printed farther than allowed outside the section, mm2
    double worstOvershoot = 0; // mm
};

SectionFit FitPrintToSection(const CellGrid& grid, const std::vector<char>& section, const std::vector<char>& printed,
                             const FitLimits& limits, const std::vector<char>& excused);
