#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "gcode/JobTimeline.h"
#include "gcode/PrintEstimate.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

JobTimeline TimelineOf(const std::string& text, const EstimateOptions& options) {
    std::vector<std::string> lines = Lines(text);
    JobTimelineEstimate estimate(options, lines.size());
    for (const std::string& line : lines) estimate.AddLine(line);
    return estimate.Finish();
}

// Every move at its feed rate, or (accelerating) speeding up and slowing
// down at 100 mm/s² from and to rest, straight lines going on at full speed.
EstimateOptions Options(bool accelerating) {
    EstimateOptions options;
    MotionLimits& limits = options.limits;
    for (int axis = 0; axis < 4; ++axis) {
        limits.axisAcceleration[axis] = 1e9;
        limits.axisSpeed[axis] = 1e9;
        limits.jerk[axis] = accelerating ? 0 : 1e9;
    }
    limits.acceleration = accelerating ? 100 : 1e9;
    return options;
}

}  // namespace

// Each line's time: moves at their feed rates, a dwell, commands that take
// none (a heater, a comment, homing), and a move after homing from 0.
TEST(JobTimeline, EveryLineOfASmallJobHasTheTimeBeforeIt) {
    const std::string job =
        "G1 X60 F1200\n"  // 3 s
        "M104 S200\n"
        "G4 P500\n"       // 0.5 s
        "G1 X0 ; back\n"  // 3 s
        "G28\n"
        "G1 X20 F600\n";  // 2 s
    JobTimeline timeline = TimelineOf(job, Options(false));
    ASSERT_EQ(timeline.lines, 6u);
    EXPECT_EQ(timeline.interval, 1u);
    const double before[] = {0, 3, 3, 3.5, 6.5, 6.5, 8.5};
    for (std::size_t line = 0; line <= 6; ++line) EXPECT_NEAR(timeline.SecondsBefore(line), before[line], 1e-5) << line;
    EXPECT_NEAR(timeline.seconds, EstimateText(job, Options(false)).seconds, 1e-9);
    EXPECT_NEAR(timeline.SecondsBefore(100), timeline.seconds, 1e-9);
}

// A move's time is known only once the planner knows how the next one goes
// on: the first of two moves along a line does not slow down at its end.
TEST(JobTimeline, MovesArePlannedBeforeTheirTimeIsKept) {
    // 50 mm at 20 mm/s: 2 mm (0.2 s) to full speed, 48 mm at it; the second
    // move 48 mm at full speed and 2 mm (0.2 s) to a stop.
    JobTimeline straight = TimelineOf("G1 X50 F1200\nG1 X100\n", Options(true));
    EXPECT_NEAR(straight.SecondsBefore(1), 2.6, 1e-6);
    EXPECT_NEAR(straight.seconds, 5.2, 1e-6);
    // A corner: the first move stops, 2.7 s each.
    JobTimeline corner = TimelineOf("G1 X50 F1200\nG1 Y50\n", Options(true));
    EXPECT_NEAR(corner.SecondsBefore(1), 2.7, 1e-6);
    EXPECT_NEAR(corner.seconds, 5.4, 1e-6);
}

// Longer than the planner looks ahead, and longer than the checkpoints
// kept: every line of 1 mm at 100 mm/s still reads 0.01 s after the one before.
TEST(JobTimeline, ALongJobKeepsBoundedCheckpoints) {
    const std::size_t lines = 2 * JobTimeline::MaxCheckpoints + 1;
    JobTimelineEstimate estimate(Options(false), lines);
    for (std::size_t i = 0; i < lines; ++i)
        estimate.AddLine(i % 2 == 0 ? "G1 X1 F6000 ; out" : "G1 X0 ; back");
    JobTimeline timeline = estimate.Finish();
    EXPECT_EQ(timeline.interval, 3u);
    EXPECT_EQ(timeline.checkpoints.size(), (lines + 2) / 3);
    EXPECT_LE(timeline.checkpoints.size(), JobTimeline::MaxCheckpoints);
    EXPECT_NEAR(timeline.seconds, 0.01 * lines, 1e-6);
    for (std::size_t line : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4},
                             lines / 2, lines - 2, lines - 1, lines})
        EXPECT_NEAR(timeline.SecondsBefore(line), 0.01 * line, 1e-3) << line;
    EXPECT_EQ(JobTimeline::IntervalFor(8000000), 123u);
    EXPECT_EQ(JobTimeline::IntervalFor(0), 1u);
}

TEST(JobTimeline, AJobWithoutMovesOrLinesTakesNoTime) {
    JobTimeline heating = TimelineOf("M104 S200\nM109 S200\nM107\n", Options(true));
    EXPECT_EQ(heating.lines, 3u);
    EXPECT_EQ(heating.seconds, 0);
    EXPECT_EQ(heating.SecondsBefore(2), 0);
    JobTimelineEstimate nothing(Options(true), 0);
    JobTimeline empty = nothing.Finish();
    EXPECT_EQ(empty.lines, 0u);
    EXPECT_EQ(empty.SecondsBefore(0), 0);
}
