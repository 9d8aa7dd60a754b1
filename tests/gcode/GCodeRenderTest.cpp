/*
 * Builds command lists by hand, renders them with GCode::RenderText and compares the text line by
 * line. The renderer remembers the last position and E value, starting from -10, and linear moves
 * leave out coordinates that have not changed. It also writes back into the list: speed, fan,
 * filament and layer commands take over the position before them, so several tests look at the
 * commands after rendering. With incrementalE true, E is a running total; with false, it is each
 * move's own amount.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "gcode/GCode.h"

namespace {

GCodeCommand Command(GCodeKind kind, Vector3f position = {}, float feedRate = 0, double extrusion = 0,
                     std::string comment = "") {
    GCodeCommand c;
    c.Kind = kind;
    c.Position = position;
    c.FeedRate = feedRate;
    c.Extrusion = extrusion;
    c.Comment = std::move(comment);
    return c;
}

// The rendering between the start text line and the end text line.
std::string RenderBody(GCode& gcode, bool incrementalE, const std::string& layerText = "LAYER") {
    // The list is passed by reference and not as a copy, so that a test can check afterwards what
    // rendering changed in it. The start and end lines are checked here and cut off, which leaves
    // the callers the commands' own lines.
    std::string text;
    gcode.RenderText(text, "START", layerText, "END", incrementalE);
    const std::string head = "START\n", tail = "END\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    return text.substr(head.size(), text.size() - head.size() - tail.size());
}

}  // namespace

// Y and Z are the same in both moves and are missing from the second line; X, E and F are written
// with their new values.
TEST(GCodeRender, LinearMoveWritesOnlyTheChangedWords) {
    GCode gcode;
    gcode.Commands = {Command(LinearMove, {10, 20, 0.4f}, 1200, 5), Command(LinearMove, {15, 20, 0.4f}, 1500, 6)};
    EXPECT_EQ(RenderBody(gcode, true), "G1 X10 Y20 Z0.4 E5 F1200\nG1 X15 E6 F1500\n");
}

TEST(GCodeRender, AppendsToTheTextItIsGiven) {
    GCode gcode;
    gcode.Commands = {Command(LinearMove, {1, 2, 3}, 100, 0)};
    std::string text = "kept\n";
    gcode.RenderText(text, "S", "L", "E", false);
    EXPECT_EQ(text, "kept\nS\nG1 X1 Y2 Z3 F100\nE\n");
}

// The remembered position starts at -10, so a first move to X-10 looks unchanged and gets no X
// word. Y and Z differ from -10 and are written, even as 0.
TEST(GCodeRender, FirstMoveToMinusTenWritesNoXWord) {
    GCode gcode;
    gcode.Commands = {Command(LinearMove, {-10, 0, 0}, 1500, 0)};
    EXPECT_EQ(RenderBody(gcode, true), "G1 Y0 Z0 E0 F1500\n");
}

// Two moves differ in X and E; the line is the expected text of the second, whose E word depends
// on the mode and on the E before it.
struct ExtrusionWordCase {
    bool incrementalE;
    double previousE;
    double e;
    const char* line;
};

class ExtrusionWordTest : public testing::TestWithParam<ExtrusionWordCase> {};

TEST_P(ExtrusionWordTest, EWordRules) {
    const ExtrusionWordCase& c = GetParam();
    GCode gcode;
    gcode.Commands = {Command(LinearMove, {1, 1, 1}, 100, c.previousE), Command(LinearMove, {2, 1, 1}, 100, c.e)};
    // The first move's line is there to set the previous E and is cut off up to its line end.
    std::string body = RenderBody(gcode, c.incrementalE);
    EXPECT_EQ(body.substr(body.find('\n') + 1), c.line);
}

// With own amounts, 0 is left out and anything else is written, even if it repeats. With a running
// total, a repeated value is left out, and a 0 after 3 is written because the total has changed.
INSTANTIATE_TEST_SUITE_P(Cases, ExtrusionWordTest,
                         testing::Values(ExtrusionWordCase{false, 3, 0, "G1 X2 F100\n"},
                                         // Each move's own amount: two equal ones are two moves.
                                         ExtrusionWordCase{false, 3, 3, "G1 X2 E3 F100\n"},
                                         ExtrusionWordCase{false, 3, 1.5f, "G1 X2 E1.5 F100\n"},
                                         ExtrusionWordCase{true, 3, 0, "G1 X2 E0 F100\n"},
                                         ExtrusionWordCase{true, 3, 3, "G1 X2 F100\n"},
                                         ExtrusionWordCase{true, 3, 4, "G1 X2 E4 F100\n"}));

// A running total far past a float's six digits still writes every move's
// own amount: the difference of two written values is the difference of
// the totals, to 0.00001.
TEST(GCodeRender, EWordsKeepEveryMovesAmountAtAnyTotal) {
    GCode gcode;
    // The last two totals differ by 0.00001, while neighbouring floats of that size are 0.125
    // apart, so they stay distinct only as doubles. The first total rounds to 0 at five decimals.
    const double totals[] = {0.0000049, 1.23456789, 99999.98765, 100000.01234, 1234567.89012, 1234567.89013};
    for (size_t i = 0; i < std::size(totals); ++i)
        gcode.Commands.push_back(Command(LinearMove, {static_cast<float>(i + 1), 0, 0}, 100, totals[i]));
    std::string body = RenderBody(gcode, true);
    std::vector<double> written;
    // Finds each E word by the space before it and reads the number two characters further on.
    for (size_t at = body.find(" E"); at != std::string::npos; at = body.find(" E", at + 1))
        written.push_back(std::stod(body.substr(at + 2)));
    ASSERT_EQ(written.size(), std::size(totals));
    // Rounding to five decimals moves each value by up to 0.000005, so the difference of two may
    // be off by 0.00001.
    for (size_t i = 1; i < written.size(); ++i)
        EXPECT_NEAR(written[i] - written[i - 1], totals[i] - totals[i - 1], 0.00001) << body;
    EXPECT_NE(body.find(" E0 F100\n"), std::string::npos) << "a total that rounds to 0 writes 0, not -0 or 0.00000";
    EXPECT_NE(body.find(" E1234567.89012 "), std::string::npos) << body;
}

// E falls from 5 to 4.2 and returns to 5, each step on a line without coordinates. The move to X30
// repeats 4.2 and so writes no E: the fan command in between, with an Extrusion of 0, has left the
// remembered total alone. The fan's speed travels in FeedRate.
TEST(GCodeRender, FilamentMovesWriteEAloneInPlaceAndTheFanItsSpeed) {
    GCode gcode;
    gcode.Commands = {Command(LinearMove, {10, 20, 0.2f}, 2700, 5), Command(FilamentMove, {0, 0, 0}, 2100, 4.2),
                      Command(SetFanSpeed, {}, 255), Command(LinearMove, {30, 20, 0.2f}, 2700, 4.2),
                      Command(FilamentMove, {}, 2100, 5), Command(LinearMove, {31, 20, 0.2f}, 2700, 5.5)};
    EXPECT_EQ(RenderBody(gcode, true),
              "G1 X10 Y20 Z0.2 E5 F2700\nG1 E4.2 F2100\nM106 S255\nG1 X30 F2700\nG1 E5 F2100\nG1 X31 E5.5 F2700\n");
    // The filament move and the fan took the position of the move before
    // them, so that the view draws no line from elsewhere.
    EXPECT_EQ(gcode.Commands[1].Position, Vector3f(10, 20, 0.2f));
    EXPECT_EQ(gcode.Commands[2].Position, Vector3f(10, 20, 0.2f));
}

// The speed and layer commands hold the 0.5 of the move before them, but writing it would feed
// that filament again. The filament moves write their -0.8 and 0.8, and the travel with amount 0
// gets no E word.
TEST(GCodeRender, RelativeAmountsAreNotRepeatedBySpeedAndLayerCommands) {
    GCode gcode;
    gcode.Commands = {Command(LinearMove, {10, 20, 0.2f}, 2700, 0.5), Command(SetSpeed, {}, 300, 0.5),
                      Command(LayerChange, {0, 0, 0.4f}, 300, 0.5), Command(FilamentMove, {}, 2100, -0.8),
                      Command(LinearMove, {20, 20, 0.4f}, 2700, 0), Command(FilamentMove, {}, 2100, 0.8)};
    EXPECT_EQ(RenderBody(gcode, false, ""),
              "G1 X10 Y20 Z0.2 E0.5 F2700\nG1 F300\nG1 Z0.4 F300\n\nG1 E-0.8 F2100\nG1 X20 F2700\nG1 E0.8 F2100\n");
}

// Repeated moves are written in full. A rapid move gets E0 and no F, whatever its command holds
// (here 7 and 900), while a 3D move gets its F and no E.
TEST(GCodeRender, RapidAnd3DMovesWriteEveryCoordinate) {
    GCode gcode;
    gcode.Commands = {Command(RapidMove, {1, 2, 3}, 900, 7), Command(RapidMove, {1, 2, 3}),
                      Command(LinearMove3D, {4, 5, 6}, 2300, 0, "edge"), Command(LinearMove3D, {4, 5, 6}, 2300)};
    EXPECT_EQ(RenderBody(gcode, true),
              "G0 X1 Y2 Z3 E0\nG0 X1 Y2 Z3 E0\nG1 X4 Y5 Z6 F2300 ;edge\nG1 X4 Y5 Z6 F2300\n");
}

// The amount of 0 writes no E word here, so the comment comes straight after F70, its inner space
// kept.
TEST(GCodeRender, CommentFollowsTheFeedRate) {
    GCode gcode;
    gcode.Commands = {Command(LinearMove, {1, 2, 3}, 70, 0, "Move Z")};
    EXPECT_EQ(RenderBody(gcode, false), "G1 X1 Y2 Z3 F70 ;Move Z\n");
}

struct ExtruderCase {
    std::vector<GCodeKind> kinds;
    const char* body;
};

class ExtruderSwitchTest : public testing::TestWithParam<ExtruderCase> {};

// An off followed at once by an on is dropped together with that on, since the two undo each
// other. Of two offs in a row the second is written, whereas two ons are both written.
TEST_P(ExtruderSwitchTest, AdjacentSwitchesCancel) {
    GCode gcode;
    // All commands share one position and speed, so the expected lines differ only by kind.
    for (GCodeKind kind : GetParam().kinds) gcode.Commands.push_back(Command(kind, {1, 1, 1}, 50));
    EXPECT_EQ(RenderBody(gcode, true), GetParam().body);
}

// In the first case the off is written because it opens the list, yet the on after it is still
// dropped, which leaves M103 alone. With T0 in front, the same pair vanishes altogether.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ExtruderSwitchTest,
    testing::Values(
        // An off as the very first command is always written.
        ExtruderCase{{ExtruderOff, ExtruderOn}, "M103\n"},
        ExtruderCase{{ExtruderOn}, "M101\n"},
        ExtruderCase{{ExtruderOff}, "M103\n"},
        ExtruderCase{{SelectTool0, ExtruderOff, ExtruderOn, SelectTool0}, "T0\nT0\n"},
        ExtruderCase{{SelectTool0, ExtruderOff, ExtruderOff, SelectTool0}, "T0\nM103\nT0\n"},
        ExtruderCase{{SelectTool0, ExtruderOff}, "T0\nM103\n"},
        ExtruderCase{{SelectTool0, ExtruderOn, ExtruderOn}, "T0\nM101\nM101\n"},
        // The use3D group of one move, twice: of the two offs between the groups
        // only the second is written.
        ExtruderCase{{ExtruderOff, LinearMove3D, ExtruderOn, LinearMove3D, ExtruderOff, ExtruderOff, LinearMove3D,
                      ExtruderOn, LinearMove3D, ExtruderOff},
                     "M103\nG1 X1 Y1 Z1 F50\nM101\nG1 X1 Y1 Z1 F50\nM103\nG1 X1 Y1 Z1 F50\nM101\nG1 X1 Y1 Z1 F50\nM103\n"}));

// Millimetres is a named kind without output; the cast numbers check that other values pass
// through without a line.
TEST(GCodeRender, UnusedKindsWriteNothing) {
    GCode gcode;
    gcode.Commands = {Command(Millimetres, {5, 5, 5}), Command(static_cast<GCodeKind>(0)),
                      Command(static_cast<GCodeKind>(12)), Command(static_cast<GCodeKind>(-3))};
    EXPECT_EQ(RenderBody(gcode, true), "");
}

// The command's own position and its 77 are replaced by those of the move before it. The next move
// is therefore compared with 10, 20, 0.4 and 5, and writes only X, E and F.
TEST(GCodeRender, SetSpeedTakesThePreviousPositionAndExtrusion) {
    GCode gcode;
    gcode.Commands = {Command(LinearMove, {10, 20, 0.4f}, 1000, 5), Command(SetSpeed, {0, 0, 9}, 4000, 77),
                      Command(LinearMove, {11, 20, 0.4f}, 4000, 6)};
    EXPECT_EQ(RenderBody(gcode, true), "G1 X10 Y20 Z0.4 E5 F1000\nG1 F4000\nG1 X11 E6 F4000\n");
    EXPECT_EQ(gcode.Commands[1].Position, Vector3f(10, 20, 0.4f));
    EXPECT_EQ(gcode.Commands[1].Extrusion, 5);
}

// With no move before it, the speed command takes the starting values, -10 for each coordinate and
// for E.
TEST(GCodeRender, FirstSetSpeedTakesTheStartPosition) {
    GCode gcode;
    gcode.Commands = {Command(SetSpeed, {3, 3, 3}, 70, 2)};
    EXPECT_EQ(RenderBody(gcode, true), "G1 F70\n");
    EXPECT_EQ(gcode.Commands[0].Position, Vector3f(-10, -10, -10));
    EXPECT_EQ(gcode.Commands[0].Extrusion, -10);
}

// The layer change takes X and Y from the move before it but keeps its own 0.8. The speed command
// after it gets that 0.8 in place of its 0.4, so the last move is already at its height and writes
// no Z.
TEST(GCodeRender, LayerChangeKeepsItsHeightAndIsFollowedByTheLayerText) {
    GCode gcode;
    gcode.Commands = {Command(LinearMove, {10, 20, 0.4f}, 1000, 5), Command(SetSpeed, {0, 0, 0.4f}, 70, 5),
                      Command(LayerChange, {0, 0, 0.8f}, 70, 5), Command(SetSpeed, {0, 0, 0.4f}, 2300, 5),
                      Command(LinearMove, {12, 20, 0.8f}, 2300, 6)};
    EXPECT_EQ(RenderBody(gcode, true, "M117 next"),
              "G1 X10 Y20 Z0.4 E5 F1000\nG1 F70\nG1 Z0.8 F70\nM117 next\nG1 F2300\nG1 X12 E6 F2300\n");
    EXPECT_EQ(gcode.Commands[2].Position, Vector3f(10, 20, 0.8f));
    EXPECT_EQ(gcode.Commands[3].Position, Vector3f(10, 20, 0.8f));
}

// The first rendering alters the list: the speed command's 0, 0, 0 becomes 1, 2, 4. The second
// must give the same text from the altered list, which also means that no remembered position is
// carried over between calls.
TEST(GCodeRender, RenderingTwiceGivesTheSameText) {
    GCode gcode;
    gcode.Commands = {Command(LinearMove, {1, 2, 3}, 100, 1), Command(LayerChange, {0, 0, 4}, 70, 1),
                      Command(SetSpeed, {0, 0, 0}, 200, 0), Command(LinearMove, {5, 2, 4}, 200, 2)};
    std::string first, second;
    gcode.RenderText(first, "S", "L", "E", true);
    gcode.RenderText(second, "S", "L", "E", true);
    EXPECT_EQ(first, second);
}

// Default stream formatting would write 0.00003 as 3e-05. The search is for a small e, as the E
// word has a capital one; the last check leaves open how many digits follow X0.000.
TEST(GCodeRender, TinyCoordinatesAreWrittenWithoutAnExponent) {
    GCode gcode;
    gcode.Commands = {Command(LinearMove, {0.00003f, 10, 0.2f}, 1500, 0)};
    std::string body = RenderBody(gcode, true);
    EXPECT_EQ(body.find_first_of("e"), std::string::npos) << body;
    EXPECT_EQ(body.substr(0, 9), "G1 X0.000") << body;
}
