#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gcode/GCodeCommand.h"
#include "gcode/JobTimeline.h"
#include "gcode/MotionLimits.h"

// What a print job takes and lays, as far as its G-code tells.
struct PrintEstimate {
    // The moves and dwells (PrintTime.h); homing and the waits for heaters
    // (M109, M190) are not counted.
    double seconds = 0;
    double filament = 0;  // mm of E, retractions subtracted
    bool weightKnown = false;
    double grams = 0;
    // Extruding moves: G0/G1 that move in X or Y while E goes forward.
    bool extrudes = false;
    int layers = 0;  // distinct Z heights of extruding moves (to the micrometre)
    double extentMin[3] = {0, 0, 0};  // X, Y, Z from where to where they lay, mm
    double extentMax[3] = {0, 0, 0};
};

struct EstimateOptions {
    MotionLimits limits;
    double filamentDiameter = 0;  // mm; 0: E is the path's length, the weight unknown
    double density = 1.24;        // g/cm³
};

// Reads the text as Marlin does (MarlinLine.h): G0/G1 with a modal feed
// rate, G90/G91, M82/M83, G92, G28 (the axes to 0, its time not counted),
// G4 P/S (dwell), M109/M190/M400 (the moves finish first).
PrintEstimate EstimateText(const std::string& gcodeText, const EstimateOptions& options);

// EstimateText over a text that comes in pieces, each of which ends at the
// end of a line.
class TextEstimate {
public:
    explicit TextEstimate(const EstimateOptions& options);
    ~TextEstimate();
    TextEstimate(const TextEstimate&) = delete;
    TextEstimate& operator=(const TextEstimate&) = delete;

    void Read(const std::string& lines);
    PrintEstimate Finish();

private:
    class Replay;
    std::unique_ptr<Replay> replay_;
};

// The commands as they are rendered: positions absolute, E a running total
// when runningTotalE, otherwise each move's own; a FeedRate of 0 keeps the
// feed rate before.
PrintEstimate EstimateCommands(const std::vector<GCodeCommand>& commands, bool runningTotalE,
                               const EstimateOptions& options);

// The estimate of a print job's lines, handed over one at a time in the
// order they are sent (each read as EstimateText reads a line of its text),
// kept as the job's timeline.
class JobTimelineEstimate {
public:
    // lines: how many the job has, which sets the timeline's interval.
    JobTimelineEstimate(const EstimateOptions& options, std::size_t lines);
    ~JobTimelineEstimate();
    JobTimelineEstimate(const JobTimelineEstimate&) = delete;
    JobTimelineEstimate& operator=(const JobTimelineEstimate&) = delete;

    void AddLine(std::string_view line);
    // The timeline of the lines added.
    JobTimeline Finish();

private:
    class Replay;
    std::unique_ptr<Replay> replay_;
    JobTimeline timeline_;
};
