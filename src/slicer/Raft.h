#pragma once

#include "slicer/LayerPath.h"

class ProcessController;
class Project;
struct ConversionResult;

// Lays the raft under the project: base layers, then interface layers, each
// a zigzag of parallel lines over the project's bounds grown by RaftSize,
// appended to result.gcode.Commands.  Raises printHeight by the thickness
// of every raft layer; with FirstLayerAtLayerHeight each layer is laid at
// its top, after the rise, otherwise at its bottom.  E is the conversion's
// extrusion counter, which the object layers go on from.  Reads the Raft*
// settings, the speeds and flags of the move emitter, the project's
// projectMin and projectMax, and result.printOffset (which already holds
// PrintMargin plus RaftSize on x and y).  Negative layer counts count as 0;
// a layer whose line spacing is not positive gets no lines.
// Returns the number of raft layers laid.
int MakeRaft(const ProcessController& settings, const Project& project, ConversionResult& result,
             LayerPathState& state, float& printHeight, double& E);
