#pragma once

#include <cstdint>
#include <string>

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

// One G-code move or switch.
struct GCodeCommand {
    GCodeKind Kind = LinearMove;
    Vector3f Position;
    float FeedRate = 0;
    // Kept in double precision: as a running total it reaches totals where a
    // float's steps are larger than a move's own amount.
    double Extrusion = 0;
    std::string Comment;
};
