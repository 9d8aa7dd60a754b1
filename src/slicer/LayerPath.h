#pragma once

#include <vector>

#include "gcode/GCodeCommand.h"
#include "geometry/Vector2f.h"
#include "geometry/Vector3f.h"
#include "slicer/CuttingPlane.h"
#include "slicer/MoveSettings.h"

// Where the emitter left off.  The owner of a conversion keeps one of these
// for the whole program run (it is not reset between layers or between
// conversions) and hands it to every call, so that two converters in one
// process do not share it.
struct LayerPathState {
    Vector3f LastPosition{0, 0, 0};
    // Height of the last layer that had lines; 0 means none yet.
    float LastLayerZ = 0;
    // The command most recently appended by EmitMove.
    GCodeCommand LastCommand;
    // Where the last emitted move ended, once there is one; moves too short
    // to emit leave it behind LastPosition.
    Vector3f Nozzle{0, 0, 0};
    bool NozzleKnown = false;
    // How far the filament is pulled back (Retraction); it is pushed back by
    // as much before the next extruding move.
    double RetractedLength = 0;
};

// Filament pulled back at a layer change and before every travel longer
// than minTravel, and pushed back by the same amount before the next
// extruding move; a length of 0 never retracts.  Speed in mm/minute.
struct Retraction {
    float length = 0;
    float speed = 0;
    float minTravel = 0;
};

// A line laid with its own filament per mm (one narrower than the others).
struct RatedLine {
    Vector2f from;
    Vector2f to;
    double extrusionFactor = 0;
};

// What every layer of a conversion shares.
struct LayerPathSettings {
    MoveSettings move;
    // The layer change's speed, in mm/minute.
    float speedZ = 0;
    // Filament per mm of the shell and infill lines.
    double extrusionFactor = 0;
    Retraction retraction;
};

// Appends one layer of one model file at height z: the layer change, then
// every shell edge of plane.offsetPolygons, every infill line (consecutive
// point pairs) and every rated line as an extruding move, ordered greedily
// by nearest end, with travel moves between them.  An unpaired last infill
// point is ignored.  With retraction, the switched extruder (use3DGcode)
// never retracts, since it counts no E.
void MakeLayerGCode(LayerPathState& state, double& E, const CuttingPlane& plane,
                    const std::vector<Vector2f>& infill, std::vector<GCodeCommand>& commands, float z,
                    const LayerPathSettings& settings, const std::vector<RatedLine>& ratedLines = {});

// Appends the commands of one move from -> to at height z (extrusionFactor
// 0 for a travel move): a single move at full speed, an
// accelerate-cruise-decelerate group, or the extruder-off/move/on/move/off
// group of use3DGcode.  Moves shorter than 0.05 append nothing.
void EmitMove(LayerPathState& state, const Vector3f& from, const Vector3f& to, double extrusionFactor, float z,
              const MoveSettings& settings, std::vector<GCodeCommand>& commands, double& E);

// Index of the unused point nearest to p (the lower index on ties), or -1
// when every point is used or lies 1000000 or more away.
int FindNearestUnused(const std::vector<Vector3f>& points, const std::vector<bool>& used, const Vector3f& p);
