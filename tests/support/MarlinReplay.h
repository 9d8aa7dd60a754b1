#pragma once

#include <string>
#include <vector>

// G-code text replayed the way Marlin 1.1.9 reads it, in double precision,
// for checking what a printer would do with a conversion.  It shares no code
// with the program's own G-code reading or writing.
//
// Per line: a line number (N...) and a checksum (*...) are dropped, and so is
// everything from ';' on.  Understood: G0/G1 X Y Z E F, G28 (the named axes
// or all three go to 0), G90/G91 (G91 makes E relative as well), M82/M83,
// G92 (the named axes, E included, take the given values), M104/M109 S or R
// (M109 waits), M140/M190 S, M106 S (255 without S), M107.  Everything else is
// ignored, as the firmware ignores what it does not know.  Numbers are read
// as the firmware reads them: no exponent form (1e-005 is 1).

struct ReplayPoint {
    double x = 0, y = 0, z = 0;
};

// One G0/G1 line that names an axis or E.
struct ReplayedMove {
    int line = 0;           // 1 for the text's first line
    ReplayPoint start, end;
    double e = 0;           // filament fed by the move (negative: pulled back)
    double feedRate = 0;    // mm/minute in force for the move
    bool extrudes = false;  // e > 0 and the nozzle moves in X or Y
    bool retracts = false;  // e < 0
    bool unretracts = false;  // e > 0 without X or Y motion
    double nozzleTarget = 0;  // last M104/M109 temperature
    bool nozzleWaited = false;  // the target was set by M109, and not changed since
    int fanSpeed = 0;       // 0 to 255; 0 after M107 or before any M106

    double PathLength() const;  // length of the XYZ path
    bool MovesInXY() const { return start.x != end.x || start.y != end.y; }
};

struct MarlinReplay {
    std::vector<ReplayedMove> moves;
    int lines = 0;
    // The state after the last line.
    ReplayPoint position;
    double e = 0;
    bool relativeXYZ = false;
    bool relativeE = false;
    double nozzleTarget = 0;
    bool nozzleWaited = false;
    double bedTarget = 0;
    int fanSpeed = 0;
};

MarlinReplay ReplayMarlin(const std::string& text);
