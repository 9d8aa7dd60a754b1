#pragma once

#include <vector>

#include "geometry/Vector2f.h"
#include "slicer/PolygonClipper.h"

// One straight piece of the middle line of a part too thin for the shell,
// with the part's width there.
struct ThinLine {
    Vector2f from;
    Vector2f to;
    float width = 0;
};

// The parts of section that the shell leaves out (section less the shell
// grown back by inset), wherever they are at least minWidth wide, as single
// lines along their middle: the pieces of the section's medial axis that lie
// in them, where the section is minWidth or more across, less the short
// branches into the corners of a wall's end.  A part whose middle shrinks
// to a point (a pin) gets one short line through its centre.  Nothing for an
// inset or a minWidth that is not positive.
std::vector<ThinLine> ThinWallLines(const Region& section, const Region& shell, float inset, float minWidth);
