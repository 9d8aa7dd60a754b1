/*
 * Replays short G-code programs through ReplayMarlin and compares the moves and the end state it
 * returns. A table pins how E words are read by looking at the last move alone; two longer
 * programs then follow positions, feed rate, heating and fan from move to move. Each test makes
 * its own replay, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/MarlinReplay.h"

// The test-side reading of G-code as the firmware does it.
namespace {

// The name becomes part of the GoogleTest name, so it must be unique and keep to letters and
// digits.
struct ExtrusionCase {
    std::string name;
    std::string text;
    // A signed advance, not the E coordinate: absolute E2 then E2.5 gives 0.5.
    double lastE;  // e of the last move
    bool extrudes, retracts, unretracts;
};

class ReplayExtrusion : public testing::TestWithParam<ExtrusionCase> {};

TEST_P(ReplayExtrusion, LastMoveFeeds) {
    const ExtrusionCase& c = GetParam();
    MarlinReplay r = ReplayMarlin(c.text);
    // back() on an empty vector is undefined, so the test must end here if nothing moved.
    ASSERT_FALSE(r.moves.empty());
    const ReplayedMove& m = r.moves.back();
    EXPECT_DOUBLE_EQ(m.e, c.lastE);
    EXPECT_EQ(m.extrudes, c.extrudes);
    EXPECT_EQ(m.retracts, c.retracts);
    EXPECT_EQ(m.unretracts, c.unretracts);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ReplayExtrusion,
    testing::Values(
        ExtrusionCase{"AbsoluteByDefault", "G1 X1 E2\nG1 X2 E2.5\n", 0.5, true, false, false},
        ExtrusionCase{"RelativeAfterM83", "M83\nG1 X1 E2\nG1 X2 E2.5\n", 2.5, true, false, false},
        ExtrusionCase{"AbsoluteAgainAfterM82", "M83\nG1 X1 E2\nM82\nG1 X2 E2.5\n", 0.5, true, false, false},
        ExtrusionCase{"G91MakesERelative", "G1 E3\nG91\nG1 X1 E2\n", 2, true, false, false},
        ExtrusionCase{"G90KeepsM83", "M83\nG91\nG90\nG1 X1 E0.25\n", 0.25, true, false, false},
        ExtrusionCase{"G92SetsE", "G1 X1 E5\nG92 E0\nG1 X2 E0.5\n", 0.5, true, false, false},
        ExtrusionCase{"RetractInPlace", "M83\nG1 X1 E1\nG1 E-0.8 F2100\n", -0.8, false, true, false},
        ExtrusionCase{"UnretractInPlace", "G1 X1 E1\nG1 E0.2\nG1 E1\n", 0.8, false, false, true},
        ExtrusionCase{"LineNumberAndChecksum", "N7 G1 X1 E1.5*93\n", 1.5, true, false, false},
        ExtrusionCase{"CommentIsNotRead", "M83\nG1 X1 E1 ; E5\n", 1, true, false, false},
        ExtrusionCase{"NoExponentForm", "M83\nG1 X1 E1e-005\n", 1, true, false, false},
        ExtrusionCase{"WordsWithoutBlanks", "M83\nG1X1Y2E0.125F1200\n", 0.125, true, false, false}),
    [](const testing::TestParamInfo<ExtrusionCase>& info) { return info.param.name; });

TEST(MarlinReplay, PositionsFeedRateAndLines) {
    MarlinReplay r = ReplayMarlin("G28\nG1 X10 Y20 Z0.2 F3000\n\n; nothing\nG91\nG1 X-2 Y1\nG1 F600\nG90\nG1 Z5\n"
                                  "G92 X0\nG1 X1\nG0 Y3\nG28 Y\n");
    ASSERT_EQ(r.moves.size(), 5u);
    EXPECT_EQ(r.lines, 13);
    EXPECT_EQ(r.moves[0].line, 2);
    EXPECT_DOUBLE_EQ(r.moves[0].end.z, 0.2);
    EXPECT_DOUBLE_EQ(r.moves[0].feedRate, 3000);
    EXPECT_DOUBLE_EQ(r.moves[1].start.x, 10);
    EXPECT_DOUBLE_EQ(r.moves[1].end.x, 8);
    EXPECT_DOUBLE_EQ(r.moves[1].end.y, 21);
    EXPECT_EQ(r.moves[1].line, 6);
    // F600 stood on a line without motion and still holds for the next move.
    EXPECT_DOUBLE_EQ(r.moves[2].feedRate, 600);
    EXPECT_DOUBLE_EQ(r.moves[2].end.z, 5);
    EXPECT_DOUBLE_EQ(r.moves[2].end.x, 8);
    EXPECT_DOUBLE_EQ(r.moves[3].start.x, 0) << "G92 X0 moves the origin";
    EXPECT_DOUBLE_EQ(r.moves[3].end.x, 1);
    EXPECT_DOUBLE_EQ(r.moves[3].PathLength(), 1);
    EXPECT_FALSE(r.moves[3].extrudes);
    EXPECT_DOUBLE_EQ(r.moves[4].end.y, 3);
    // The state after the whole text, not the last move's end: the closing G28 Y takes Y from 3 to
    // 0 and leaves X and Z.
    EXPECT_DOUBLE_EQ(r.position.x, 1);
    EXPECT_DOUBLE_EQ(r.position.y, 0);
    EXPECT_DOUBLE_EQ(r.position.z, 5);
}

TEST(MarlinReplay, TemperaturesAndFan) {
    MarlinReplay r = ReplayMarlin("M104 S200\nG1 X1\nM109 S210\nG1 X2\nM106 S128\nG1 X3\nM104 S215\nM106\nG1 X4\n"
                                  "M107\nM109 R180\nG1 X5\nM190 S60\nunknown words\nG1 X6\n");
    ASSERT_EQ(r.moves.size(), 6u);
    EXPECT_DOUBLE_EQ(r.moves[0].nozzleTarget, 200);
    EXPECT_FALSE(r.moves[0].nozzleWaited);
    EXPECT_DOUBLE_EQ(r.moves[1].nozzleTarget, 210);
    EXPECT_TRUE(r.moves[1].nozzleWaited);
    EXPECT_EQ(r.moves[1].fanSpeed, 0);
    EXPECT_EQ(r.moves[2].fanSpeed, 128);
    EXPECT_DOUBLE_EQ(r.moves[3].nozzleTarget, 215);
    // M104 S215 came after the wait for 210, so the new target counts as not waited for.
    EXPECT_FALSE(r.moves[3].nozzleWaited);
    // M106 without S means full speed.
    EXPECT_EQ(r.moves[3].fanSpeed, 255);
    EXPECT_EQ(r.moves[4].fanSpeed, 0);
    EXPECT_DOUBLE_EQ(r.moves[4].nozzleTarget, 180);
    EXPECT_TRUE(r.moves[4].nozzleWaited);
    EXPECT_DOUBLE_EQ(r.bedTarget, 60);
    EXPECT_EQ(r.moves.back().line, 15);
}

}  // namespace
