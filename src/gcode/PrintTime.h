#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

#include "gcode/MotionLimits.h"

// The time a printer takes for a sequence of moves, planned the way a
// firmware with a look-ahead planner moves: every move a trapezoid (speed
// up at one acceleration, cruise, slow down), its speed at each corner the
// highest at which no axis changes speed by more than its jerk, and every
// move slow enough at its end to reach the next one's entry speed.  The
// moves are planned ahead up to the next stop (a dwell or a wait).
class PrintTime {
public:
    explicit PrintTime(const MotionLimits& limits) : limits_(limits) {}

    // A move by delta (X, Y, Z, E in mm) at feedRate mm/s, which is the
    // speed along X, Y and Z, or along E for a move of E alone.
    void Move(const double delta[4], double feedRate);
    // The printer finishes every move and stands still.
    void Stop();
    // The printer stands still for seconds.
    void Dwell(double seconds);
    // Every move so far, finished.
    double Seconds();

    // A point between the moves whose time is wanted: onMark is called with
    // the time of every move and dwell before it, once the planner has
    // finished those moves (at the latest by Seconds), marks in order.
    void Mark();
    std::function<void(double seconds)> onMark;

private:
    struct Block {
        double length;        // mm along the path the feed rate applies to
        double unit[4];       // each axis's share of length
        double cruise;        // mm/s
        double acceleration;  // mm/s²
        double startFromRest;  // highest entry speed from rest and exit speed to rest
        double cornerEntry;    // highest entry speed after the previous block
        double entry = 0;
    };

    double JunctionSpeed(const Block& previous, const Block& next) const;
    void Plan();
    void Finish(double blockSeconds);
    void ReportMarks();

    MotionLimits limits_;
    std::vector<Block> queue_;
    double seconds_ = 0;
    std::size_t blocksQueued_ = 0;    // ever
    std::size_t blocksFinished_ = 0;  // ever, their time in seconds_
    std::deque<std::size_t> marks_;   // blocks queued before each mark not yet reported
};
