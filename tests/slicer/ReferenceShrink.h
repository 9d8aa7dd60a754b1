#pragma once

#include "slicer/CuttingPlane.h"

// The shrinking as first written, kept as the oracle for the outlines on
// which it was already sound: the corner offsets with no miter limit, hole
// flags from the turn at each offset outline's extreme point, and the outer
// union less the hole union; the nice method's bands sorted by those flags.
void ReferenceShrinkFast(CuttingPlane& plane, float distance, int shellCount);
void ReferenceShrinkNice(CuttingPlane& plane, float distance, int shellCount);
