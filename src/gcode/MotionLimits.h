#pragma once

// What bounds a printer's moves, per axis X, Y, Z, E.  The defaults are
// those of Marlin 1.1.9's stock configuration, the firmware the shipped
// profiles are written for; acceleration is the one every move starts with,
// before the limits of the axes it moves.
struct MotionLimits {
    double acceleration = 3000;                          // mm/s²
    double axisAcceleration[4] = {3000, 3000, 100, 10000};  // mm/s²
    double axisSpeed[4] = {300, 300, 5, 25};             // mm/s
    // The speed change an axis takes at once, without accelerating: at a
    // corner, at the start from rest and at the stop.  All 0: every move
    // starts and ends at rest.
    double jerk[4] = {10, 10, 0.3, 5};                   // mm/s
};
