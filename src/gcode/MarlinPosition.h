#pragma once

#include "gcode/MarlinLine.h"

// Where a Marlin printer stands while a G-code text is replayed: X, Y, Z
// and E from 0 at the start, absolute until G91 or M83 say otherwise.
class MarlinPosition {
public:
    // A G0/G1 move: where it went from and to, and by how much E changed.
    struct Move {
        double from[3];
        double to[3];
        double e;
    };

    // Follows G28 (the axes named, or all, to 0), G90/G91 (all axes),
    // M82/M83 (E) and G92; false for every other command.
    bool Follow(const CommandLine& command);
    // Follows a G0/G1.
    Move MoveBy(const CommandLine& command);

private:
    void Home(const CommandLine& command);
    void SetPosition(const CommandLine& command);

    double position_[3] = {0, 0, 0};
    double e_ = 0;
    bool relativeXyz_ = false;
    bool relativeE_ = false;
};
