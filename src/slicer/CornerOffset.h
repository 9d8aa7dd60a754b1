#pragma once

#include "slicer/CuttingPlane.h"

// The outline with every corner moved k into the material (on the right of
// its edges) so that both edge lines shift by k: the corner of the two
// offset edge lines, one point per input point, where that is the inset's
// corner.  At corners sharper than the miter limit allows, and where the
// edges are too short to reach the crossing of their offset lines, the
// corner gets the points the standard offset algorithms give instead (the
// outline may then cross itself; MaterialOf resolves it).  Points within
// ten micrometres of the one before them make one corner with it.
Polygon OffsetOutline(const Polygon& polygon, float k);
