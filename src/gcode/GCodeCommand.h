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
};

// One G-code move or switch.
struct GCodeCommand {
    GCodeKind Kind = LinearMove;
    Vector3f Position;
    float FeedRate = 0;
    float Extrusion = 0;
    std::string Comment;
};
