#pragma once

#include <cstddef>
#include <optional>
#include <string>

// How far a print job is and how long it takes.
struct PrintTimes {
    enum class State {
        Printing,
        Paused,   // held by the user
        Stopped,  // held because the printer stopped answering, or the connection ended
        Done,     // every line went through
    };
    State state = State::Printing;
    std::size_t linesDone = 0;  // lines the printer has taken
    std::size_t lines = 0;
    double elapsed = 0;          // seconds the job has run, the times it was held left out
    std::optional<double> left;  // seconds still to go, when they can be told
};

// What the time left is worked out from.  Seconds of the estimate and of
// the job's own running time (held times left out).
struct PaceInput {
    double estimatedTotal = 0;  // the whole job
    double estimatedDone = 0;   // its lines taken so far
    // The pace: from the moment the estimate first moved on (the waits
    // before it, heating and homing, are not in the estimate) to the last
    // line taken, the estimate's seconds and the running seconds they took.
    double paceEstimated = 0;
    double paceActual = 0;
    // The line under way: its estimate, and the running seconds since the
    // line before it was taken.
    double currentLine = 0;
    double sinceProgress = 0;
    std::size_t linesDone = 0;
    std::size_t lines = 0;
    double elapsed = 0;  // running seconds since the start
};

// The estimate from the current line to the end, scaled by how the real
// time compares with the estimate so far.  The comparison is trusted
// gradually, fully once FullTrustSeconds of the estimate (or FullTrustShare
// of the whole, when less) have gone by; before that the scale leans to 1,
// so that at the start the estimate stands as it is.  While a line is under
// way the time since the last line counts down, to no less than what the
// lines after it take: a long move neither stops the clock nor slows the
// pace until it is answered.  Without an estimate
// (no moves, or an estimate of 0) the time so far at the pace of lines so
// far, unknown before the first line is done.  0 once every line is done;
// unknown when the estimate is beyond reckoning (not finite).
std::optional<double> TimeLeft(const PaceInput& input);
constexpr double FullTrustSeconds = 60;
constexpr double FullTrustShare = 0.05;

// A duration as a clock shows it: "M:SS", from an hour on "H:MM:SS".
std::string FormatDuration(double seconds);
