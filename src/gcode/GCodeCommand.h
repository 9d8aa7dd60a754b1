#pragma once

#include <cstdint>

#include "gcode/GCodeComment.h"
#include "geometry/Vector3f.h"

// The program's own numbers; 0, 1 and 8 to 16 are never produced.
enum GCodeKind : int32_t {
    Millimetres = 2,
    RapidMove = 3,
    LinearMove = 4,
    LinearMove3D = 5,
    ExtruderOn = 6,
    ExtruderOff = 7,
    SelectTool0 = 17,
    LayerChange = 18,
    SetSpeed = 19,
    // The part-cooling fan at FeedRate (0 to 255): "M106 S" the speed; it
    // takes the previous command's position.
    SetFanSpeed = 20,
    // E alone, in place, at FeedRate: the filament pulled back (retraction)
    // or pushed forward again; it takes the previous command's position.
    FilamentMove = 21,
};

// One G-code move or switch, in 32 bytes: a job holds millions of them.
struct GCodeCommand {
    GCodeCommand() = default;
    GCodeCommand(GCodeKind kind, const Vector3f& position, float feedRate = 0, double extrusion = 0,
                 GCodeComment comment = GCodeComment())
        : Kind(kind), Position(position), FeedRate(feedRate), Comment(comment), Extrusion(extrusion) {}

    GCodeKind Kind = LinearMove;
    Vector3f Position;
    float FeedRate = 0;
    // Before Extrusion, in the room its alignment leaves.
    GCodeComment Comment;
    // Kept in double precision: as a running total it reaches totals where a
    // float's steps are larger than a move's own amount.
    double Extrusion = 0;
};

static_assert(sizeof(GCodeCommand) <= 32, "a command's fields have grown: a job holds millions of them");
