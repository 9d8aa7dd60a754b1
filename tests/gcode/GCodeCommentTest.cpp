#include <gtest/gtest.h>

#include <string>

#include "gcode/GCode.h"

// A comment is its text: equal texts are equal comments, the text comes
// back as given, and no text is no comment.
TEST(GCodeComment, IsItsText) {
    GCodeComment none, empty(""), moveZ("Move Z"), again(std::string("Move ") + "Z"), other("Move X");
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(none, empty);
    EXPECT_EQ(none.Text(), "");
    EXPECT_FALSE(moveZ.empty());
    EXPECT_EQ(moveZ, again);
    EXPECT_NE(moveZ, other);
    EXPECT_EQ(moveZ.Text(), "Move Z");
    EXPECT_EQ(other.Text(), "Move X");
}

// Commands copied and rendered keep their comments.
TEST(GCodeComment, TravelsWithItsCommand) {
    GCode gcode;
    GCodeCommand move(LinearMove, {1, 2, 0.3f}, 1500, 0, "first");
    gcode.Commands = {move, move, GCodeCommand(LinearMove, {4, 2, 0.3f}, 1500)};
    gcode.Commands[1].Comment = std::string("second");
    std::string text;
    gcode.RenderText(text, "S", "L", "E", true);
    EXPECT_EQ(text, "S\nG1 X1 Y2 Z0.3 E0 F1500 ;first\nG1 F1500 ;second\nG1 X4 F1500\nE\n");
}
