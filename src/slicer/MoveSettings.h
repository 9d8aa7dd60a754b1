#pragma once

class ProcessController;

// How the nozzle moves: speeds in mm/minute, and the kind of G-code.
struct MoveSettings {
    float minSpeedXY = 0;
    float maxSpeedXY = 0;
    // With acceleration, a move speeds up from minSpeedXY to maxSpeedXY over
    // this distance and slows down over it again before its end.
    float accelerationDistance = 0;
    bool acceleration = false;
    // The switched extruder: extruder on/off commands and no E.
    bool use3DGcode = false;
    // Each move's E is its own filament rather than the running total.
    bool incrementalE = false;
};

// The moves the settings ask for.
MoveSettings MoveSettingsOf(const ProcessController& settings);
