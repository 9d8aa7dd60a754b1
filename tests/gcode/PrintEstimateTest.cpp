#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gcode/EstimateSummary.h"
#include "gcode/GCode.h"
#include "gcode/PrintEstimate.h"

namespace {

// Limits under which each case's time is reckoned by hand.
enum class Motion {
    Constant,     // every move at its feed rate from start to end
    Stops,        // 100 mm/s², from rest and to rest at every corner
    Jerk,         // 100 mm/s², X and Y change speed by up to 10 mm/s at once
};

EstimateOptions OptionsFor(Motion motion) {
    EstimateOptions options;
    options.filamentDiameter = 1.75;
    MotionLimits& limits = options.limits;
    for (int axis = 0; axis < 4; ++axis) {
        limits.axisAcceleration[axis] = 1e9;
        limits.axisSpeed[axis] = 1e9;
        limits.jerk[axis] = motion == Motion::Constant ? 1e9 : motion == Motion::Jerk && axis < 2 ? 10 : 0;
    }
    limits.acceleration = motion == Motion::Constant ? 1e9 : 100;
    return options;
}

struct TimeCase {
    const char* name;
    Motion motion;
    const char* gcode;
    double seconds;
};

// v: speed, a: acceleration; a rest-to-rest move of L mm takes 2 sqrt(L / a)
// below full speed, else L / v + v / a.
const TimeCase kTimeCases[] = {
    {"60 mm at 20 mm/s", Motion::Constant, "G1 X60 F1200\n", 3},
    {"the feed rate stays until the next F", Motion::Constant, "G1 F600\nG1 X10\nG1 X0 Y10 F1200\n",
     1 + 14.142135623730951 / 20},
    {"Marlin starts at 1500 mm/min", Motion::Constant, "G1 X50\n", 2},
    {"G0 moves as G1", Motion::Constant, "G0 X50 F3000\n", 1},
    {"relative moves after G91", Motion::Constant, "G1 X10 F600\nG91\nG1 X10\nG1 X-10\n", 3},
    {"G28 sends the axes to 0 in no time", Motion::Constant, "G1 X50 F3000\nG28\nG1 X50\n", 2},
    {"G28 X homes X only", Motion::Constant, "G1 X30 Y40 F3000\nG28 X\nG1 X30 Y40\n", 1 + 0.6},
    {"G92 moves nothing", Motion::Constant, "G1 X10 F600\nG92 X0\nG1 X10\n", 2},
    {"dwell in milliseconds", Motion::Constant, "G4 P500\n", 0.5},
    {"dwell in seconds, S before P", Motion::Constant, "G4 S2 P100\nG1 X10 F600\n", 3},
    {"heater waits are not counted", Motion::Constant, "M109 S200\nM190 S60\nG1 X10 F600\n", 1},
    {"comments, line numbers and checksums", Motion::Constant, "N1 G1 X10 F600*93 ; X20\n; G1 X50\n", 1},
    {"an E-only move at its feed rate", Motion::Constant, "M83\nG1 E-2 F1200\n", 0.1},
    {"never reaching full speed: 4 mm at 100 mm/s", Motion::Stops, "G1 X4 F6000\n", 0.4},
    {"reaching full speed: 100 mm at 20 mm/s", Motion::Stops, "G1 X100 F1200\n", 5.2},
    {"a straight line goes on at full speed", Motion::Stops, "G1 X50 F1200\nG1 X100\n", 5.2},
    {"a corner stops the moves", Motion::Stops, "G1 X100 F1200\nG1 Y100\n", 10.4},
    {"a dwell stops them too", Motion::Stops, "G1 X50 F1200\nG4 P0\nG1 X100\n", 2 * (2.5 + 0.2)},
    // Starting, cornering and stopping at 10 mm/s: each move speeds up and
    // slows down by 10 mm/s over 1.5 mm in 0.1 s.
    {"the jerk carries a corner at 10 mm/s", Motion::Jerk, "G1 X100 F1200\nG1 Y100\n", 2 * (0.2 + 97 / 20.0)},
};

TEST(PrintEstimate, TimeFollowsFeedRatesAccelerationCornersAndDwells) {
    for (const TimeCase& c : kTimeCases) {
        EXPECT_NEAR(EstimateText(c.gcode, OptionsFor(c.motion)).seconds, c.seconds, 1e-6) << c.name;
    }
}

TEST(PrintEstimate, AnAxisSpeedLimitSlowsTheMove) {
    EstimateOptions options = OptionsFor(Motion::Constant);
    options.limits.axisSpeed[2] = 5;
    EXPECT_NEAR(EstimateText("G1 Z10 F600\n", options).seconds, 2, 1e-6);
    // Along a diagonal only Z's share is limited: 3 mm of Z in 5 mm.
    EXPECT_NEAR(EstimateText("G1 X4 Z3 F6000\n", options).seconds, 5 / (5 / 0.6), 1e-6);
}

struct FilamentCase {
    const char* name;
    const char* gcode;
    double filament;
};

const FilamentCase kFilamentCases[] = {
    {"absolute E", "G1 X10 E1 F600\nG1 X20 E3\n", 3},
    {"relative E after M83", "M83\nG1 X10 E1 F600\nG1 X20 E2\n", 3},
    {"G91 makes E relative too", "G91\nG1 X10 E1 F600\nG1 X10 E2\n", 3},
    {"M82 back to absolute", "M83\nG1 X10 E1 F600\nM82\nG1 X20 E4\n", 4},
    {"G92 E0 restarts the count", "G1 X10 E5 F600\nG92 E0\nG1 X20 E2\n", 7},
    {"a retraction pushed back costs nothing", "M83\nG1 X10 E5 F600\nG1 E-1\nG1 E1\nG1 X20 E2\n", 7},
    {"moves without E extrude nothing", "G1 X10 E2 F600\nG1 X20\nG1 X30 E3\n", 3},
};

TEST(PrintEstimate, FilamentIsTheSumOfEAdvances) {
    for (const FilamentCase& c : kFilamentCases)
        EXPECT_NEAR(EstimateText(c.gcode, OptionsFor(Motion::Constant)).filament, c.filament, 1e-9) << c.name;
}

TEST(PrintEstimate, WeightFromTheFilamentsSectionAndDensity) {
    EstimateOptions options = OptionsFor(Motion::Constant);
    options.density = 1.27;
    PrintEstimate estimate = EstimateText("M83\nG1 X10 E1000 F600\n", options);
    ASSERT_TRUE(estimate.weightKnown);
    // 1000 mm of 1.75 mm filament: pi 1.75² / 4 = 2.40528 mm² over 1000 mm.
    EXPECT_NEAR(estimate.grams, 2.40528 * 1.27, 1e-5);

    options.filamentDiameter = 0;
    estimate = EstimateText("M83\nG1 X10 E1000 F600\n", options);
    EXPECT_FALSE(estimate.weightKnown);
    EXPECT_NEAR(estimate.filament, 1000, 1e-9);
}

TEST(PrintEstimate, LayersAndExtentsAreThoseOfExtrudingMoves) {
    const char* gcode =
        "G1 X5 Y5 Z5 F3000\n"       // travel
        "G1 X10 Y10 Z0.2\n"         // travel down
        "G1 X30 E1\n"               // layer 0.2
        "G1 Y30 E2\n"
        "G1 Z0.4\n"
        "G1 E2.5\n"                 // E alone: no layer
        "G1 X10 E3\n"               // layer 0.4
        "G1 X0.20001 Y0.4 Z0.2 E4\n"  // back at 0.2
        "G1 X50 Y50 Z9\n";          // travel away
    PrintEstimate estimate = EstimateText(gcode, OptionsFor(Motion::Constant));
    ASSERT_TRUE(estimate.extrudes);
    EXPECT_EQ(estimate.layers, 2);
    const double low[3] = {0.20001, 0.4, 0.2}, high[3] = {30, 30, 0.4};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(estimate.extentMin[axis], low[axis], 1e-9) << axis;
        EXPECT_NEAR(estimate.extentMax[axis], high[axis], 1e-9) << axis;
    }
    EXPECT_FALSE(EstimateText("G1 X10 Y10 F600\nG1 E5\n", OptionsFor(Motion::Constant)).extrudes);
}

// The command list, with either kind of E, gives what its rendered text gives.
TEST(PrintEstimate, CommandsEstimateAsTheirRenderedText) {
    for (bool runningTotal : {true, false}) {
        GCode gcode;
        double e1 = 1.5, e2 = runningTotal ? 4 : 2.5, e3 = runningTotal ? 3.2 : -0.8, e4 = runningTotal ? 6 : 2.8;
        gcode.Commands = {{LinearMove, {10, 10, 0.3f}, 3000, 0, ""},   {LinearMove, {30, 10, 0.3f}, 1200, e1, ""},
                          {LinearMove, {30, 25, 0.3f}, 0, e2, ""},     {FilamentMove, {30, 25, 0.3f}, 2100, e3, ""},
                          {LayerChange, {30, 25, 0.6f}, 300, e3, ""}, {LinearMove, {10, 25, 0.6f}, 1200, e4, ""}};
        std::string text = runningTotal ? "" : "M83\n";
        gcode.RenderText(text, "", "", "", runningTotal);
        EstimateOptions options = OptionsFor(Motion::Jerk);
        PrintEstimate fromCommands = EstimateCommands(gcode.Commands, runningTotal, options);
        PrintEstimate fromText = EstimateText(text, options);
        SCOPED_TRACE(runningTotal ? "running total" : "per move");
        EXPECT_NEAR(fromCommands.seconds, fromText.seconds, 1e-6);
        EXPECT_NEAR(fromCommands.filament, 6, 1e-6);
        EXPECT_NEAR(fromText.filament, 6, 1e-6);
        EXPECT_EQ(fromCommands.layers, 2);
        EXPECT_EQ(fromText.layers, 2);
    }
}

// Marlin's stock limits: 3000 mm/s², 10 mm/s jerk in X and Y.  A long
// straight line is close to its length over its speed, a zigzag of short
// lines much slower than that.
TEST(PrintEstimate, StockLimitsSlowShortZigzagsMoreThanLongLines) {
    EstimateOptions stock;
    double line = EstimateText("G1 X200 F6000\n", stock).seconds;
    EXPECT_GT(line, 2);
    EXPECT_LT(line, 2.05);
    std::string zigzag = "G1 F6000\n";
    for (int i = 1; i <= 100; ++i) zigzag += "G1 X" + std::to_string(i * 2) + " Y" + std::to_string(i % 2) + "\n";
    double zigzagSeconds = EstimateText(zigzag, stock).seconds;
    EXPECT_GT(zigzagSeconds, 2 * 2);  // at full speed it would take 200 * sqrt(5) / 2 / 100 = 2.2 s
}

// Numbers past what a double holds are not read (MarlinLine.h); the largest
// it holds give figures, however absurd, and a line to show.
TEST(PrintEstimate, AbsurdNumbersGiveAnEstimateAllTheSame) {
    std::string huge = "1" + std::string(307, '0');
    std::string gcode = "G1 X" + huge + " Y1 Z" + huge + " E1 F" + huge + "\nG1 X-" + huge + " E" + huge +
                        "\nG4 S" + huge + "\nG1 X1 Z99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999 F0.000001\n";
    PrintEstimate estimate = EstimateText(gcode, EstimateOptions());
    EXPECT_EQ(estimate.layers, 1);
    EXPECT_GE(estimate.seconds, 1e307);
    EXPECT_EQ(DescribeEstimate(estimate).rfind("estimate: 277777777 h 47 min, ", 0), 0u) << DescribeEstimate(estimate);
}

struct SummaryCase {
    double seconds;
    const char* duration;
};

TEST(EstimateSummary, DurationsReadAsAUserCountsThem) {
    const SummaryCase cases[] = {{0, "0 s"},         {44.6, "45 s"},        {60, "1 min 00 s"},
                                 {725, "12 min 05 s"}, {3599.4, "59 min 59 s"}, {3599.6, "1 h 00 min"},
                                 {3720, "1 h 02 min"},  {3749, "1 h 02 min"},  {3751, "1 h 03 min"},
                                 {90000, "25 h 00 min"}, {-5, "0 s"},
                                 {1e300, "277777777 h 47 min"}};
    for (const SummaryCase& c : cases) EXPECT_EQ(DescribeDuration(c.seconds), c.duration) << c.seconds;
}

TEST(EstimateSummary, OneLineWithFilamentWeightLayersAndExtents) {
    PrintEstimate e;
    e.seconds = 3720;
    e.filament = 4210;
    e.weightKnown = true;
    e.grams = 12.56;
    e.extrudes = true;
    e.layers = 50;
    const double low[3] = {10, 10.04, 0.2}, high[3] = {30, 29.96, 20};
    std::copy(low, low + 3, e.extentMin);
    std::copy(high, high + 3, e.extentMax);
    EXPECT_EQ(DescribeEstimate(e),
              "estimate: 1 h 02 min, 4.21 m of filament (12.6 g), 50 layers, X 10\u201330 Y 10\u201330 Z 0.2\u201320 mm");
    e.weightKnown = false;
    e.layers = 1;
    EXPECT_EQ(DescribeEstimate(e), "estimate: 1 h 02 min, 4.21 m of E (weight unknown: FilamentDiameter is 0), "
                                   "1 layer, X 10\u201330 Y 10\u201330 Z 0.2\u201320 mm");
    e.extrudes = false;
    EXPECT_EQ(DescribeEstimate(e), "estimate: 1 h 02 min, nothing extruded");
}

}  // namespace
