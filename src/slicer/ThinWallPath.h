#pragma once

#include <vector>

#include "slicer/CuttingPlane.h"
#include "slicer/LayerPath.h"

class ProcessController;

// The middle lines of the plane's parts that its first shell leaves out
// (ShellCount's shell, or the first perimeter loop when PerimeterCount is
// set) and that are at least half a line wide, each with the filament per mm
// of its own width: rate, the full line's, times the bead section of the
// part's width over the full line's.  A part wider than a line still gets
// one line of full width.  A shell loop shorter than a line is wide counts
// as left out: it is taken from plane.offsetPolygons, and its part printed
// by a middle line.  Nothing for outlines that run an edge the same
// way twice: a damaged cut's, traced over the same lines again.
std::vector<RatedLine> ThinWallMoves(const ProcessController& settings, CuttingPlane& plane, double rate);
