/*
 * Writes small job files to a temporary folder, reads them with GCode::Read and checks the
 * commands, the bounds and the text handed to the text port. The reader carries a running position
 * from line to line, so most expected positions depend on the lines before them. The text port
 * gets the lines whether or not they become commands, which is why many tests check the two apart.
 * Refused paths must give a reason and clear what an earlier read left.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "gcode/GCode.h"
#include "ports/GCodeText.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

namespace {

// One GCode and one text port live through a whole test, so a second ReadContent reads over the
// results of the first. The tests of replacing and refusing rely on this.
class GCodeReadTest : public testing::Test {
protected:
    // Reads the given file content; the text port receives the shown text.
    void ReadContent(const std::string& content) {
        std::string path = dir.file("job.gcode");
        WriteFileBytes(path, content);
        gcode.Read(path, &text);
    }

    TempDir dir;
    GCode gcode;
    StringGCodeText text;
};

void ExpectPosition(const Vector3f& p, float x, float y, float z) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

}  // namespace

// The running position starts at 0, hence Z 0 in the first command. The second line names Z alone
// and keeps X and Y at 10.
TEST_F(GCodeReadTest, MovesKeepTheWordsTheyDoNotName) {
    ReadContent("G1 X10 Y10\nG1 Z0.3\n");
    ASSERT_EQ(gcode.Commands.size(), 2u);
    EXPECT_EQ(gcode.Commands[0].Kind, LinearMove);
    ExpectPosition(gcode.Commands[0].Position, 10, 10, 0);
    EXPECT_EQ(gcode.Commands[1].Kind, LinearMove);
    ExpectPosition(gcode.Commands[1].Position, 10, 10, 0.3f);
    EXPECT_EQ(gcode.Commands[1].FeedRate, 0);
    EXPECT_EQ(gcode.Commands[1].Extrusion, 0);
    EXPECT_EQ(gcode.Commands[1].Comment, "");
    EXPECT_EQ(text.Text(), "G1 X10 Y10\nG1 Z0.3\n");
}

// X-150 and Y-100.5 lie beyond the limit of -100, so those two lines give no command. G1 Z2
// therefore starts from 10, 20 and not from -150, 0, and the bounds ignore the dropped places,
// while the text still shows all four lines.
TEST_F(GCodeReadTest, MoveFarOutsideIsDroppedAndTheNextStartsFromThePreviousPosition) {
    ReadContent("G1 X10 Y20 Z1\nG1 X-150 Y0\nG1 Z2\nG0 Y-100.5\n");
    ASSERT_EQ(gcode.Commands.size(), 2u);
    ExpectPosition(gcode.Commands[1].Position, 10, 20, 2);
    EXPECT_EQ(text.Text(), "G1 X10 Y20 Z1\nG1 X-150 Y0\nG1 Z2\nG0 Y-100.5\n");
    ExpectPosition(gcode.BoundsMin, 10, 20, 1);
    ExpectPosition(gcode.BoundsMax, 10, 20, 2);
}

TEST_F(GCodeReadTest, CommentOnlyFileGivesNoCommandsButKeepsTheText) {
    ReadContent("; start\n;G1 X5\n  ; indented\n");
    EXPECT_TRUE(gcode.Commands.empty());
    EXPECT_EQ(text.Text(), "; start\n;G1 X5\n  ; indented\n");
}

// The kind counts only where read is true; in the other cases it is a filler.
struct FirstTokenCase {
    const char* line;
    bool read;
    GCodeKind kind;
};

class FirstTokenTest : public GCodeReadTest, public testing::WithParamInterface<FirstTokenCase> {};

// The match is by substring: G10 contains G1 and is a linear move, while G01 contains G0 and is a
// rapid one. Only the first token counts, so N12 hides the G1 behind it. A token with a semicolon,
// as in G1;move, gives no command.
TEST_P(FirstTokenTest, KindComesFromASubstringOfTheFirstToken) {
    ReadContent(std::string(GetParam().line) + "\n");
    if (!GetParam().read) {
        EXPECT_TRUE(gcode.Commands.empty()) << GetParam().line;
        return;
    }
    ASSERT_EQ(gcode.Commands.size(), 1u) << GetParam().line;
    EXPECT_EQ(gcode.Commands[0].Kind, GetParam().kind) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Lines, FirstTokenTest,
                         testing::Values(FirstTokenCase{"G1 X1", true, LinearMove},
                                         FirstTokenCase{"G10 X1", true, LinearMove},
                                         FirstTokenCase{"G01 X1", true, RapidMove},
                                         FirstTokenCase{"G0 X1", true, RapidMove},
                                         FirstTokenCase{"G21", true, Millimetres},
                                         FirstTokenCase{"N12 G1 X1", false, LinearMove},
                                         FirstTokenCase{"M104 S200", false, LinearMove},
                                         FirstTokenCase{"G28", false, LinearMove},
                                         FirstTokenCase{"G1;move", false, LinearMove},
                                         FirstTokenCase{"", false, LinearMove},
                                         FirstTokenCase{"   \t ", false, LinearMove}));

// A word whose number cannot be read gives -1, not the previous value. That -1 then becomes the
// running position: the third line names no Y and still has the -1 left by the second.
TEST_F(GCodeReadTest, WordsAreReadFromEveryTokenIncludingComments) {
    ReadContent("G1 X1.5 Y2 Z0.4 E3.25 F1500\nG1 X7 ;Y9\nG1 Xgarbage\n");
    ASSERT_EQ(gcode.Commands.size(), 3u);
    ExpectPosition(gcode.Commands[0].Position, 1.5f, 2, 0.4f);
    EXPECT_EQ(gcode.Commands[0].Extrusion, 3.25f);
    EXPECT_EQ(gcode.Commands[0].FeedRate, 1500);
    // The comment token ";Y9" contains a Y; its text after the first character is "Y9", no number.
    ExpectPosition(gcode.Commands[1].Position, 7, -1, 0.4f);
    ExpectPosition(gcode.Commands[2].Position, -1, -1, 0.4f);
}

// The X100 behind G21 is not taken as a move: the position stays at 5, 6, 7, and so does the upper
// bound.
TEST_F(GCodeReadTest, MillimetresTakesTheCurrentPositionWithoutWideningTheBounds) {
    ReadContent("G1 X5 Y6 Z7\nG21 X100\n");
    ASSERT_EQ(gcode.Commands.size(), 2u);
    EXPECT_EQ(gcode.Commands[1].Kind, Millimetres);
    ExpectPosition(gcode.Commands[1].Position, 5, 6, 7);
    ExpectPosition(gcode.BoundsMax, 5, 6, 7);
}

// X-99 is just inside the limit and counts. The centre is the middle of the bounds: (-99 + 30) / 2
// = -34.5, (-20 + 40) / 2 = 10 and (0.2 + 5) / 2 = 2.6.
TEST_F(GCodeReadTest, BoundsAndCentreCoverEveryKeptPosition) {
    ReadContent("G1 X10 Y-20 Z0.2\nG0 X30 Y40 Z5\nG1 X-99 Y0 Z1\n");
    ExpectPosition(gcode.BoundsMin, -99, -20, 0.2f);
    ExpectPosition(gcode.BoundsMax, 30, 40, 5);
    ExpectPosition(gcode.BoundsCenter, -34.5f, 10, 2.6f);
}

// The shown text has plain line ends, and the last line gets one even though the file has none
// there.
TEST_F(GCodeReadTest, CarriageReturnLineEndsAndAMissingLastLineEnd) {
    ReadContent("G1 X1\r\nG1 Y2\r\n; note\r\nG1 Z3");
    ASSERT_EQ(gcode.Commands.size(), 3u);
    ExpectPosition(gcode.Commands[2].Position, 1, 2, 3);
    EXPECT_EQ(text.Text(), "G1 X1\nG1 Y2\n; note\nG1 Z3\n");
}

// A lower bound of 3 in X shows that the bounds start afresh too; had they been kept, the first
// file's X1 would still hold them at 1.
TEST_F(GCodeReadTest, ReadingReplacesWhatWasThere) {
    ReadContent("G1 X1\nG1 X2\n");
    ReadContent("G1 X3\n");
    ASSERT_EQ(gcode.Commands.size(), 1u);
    EXPECT_EQ(text.Text(), "G1 X3\n");
    ExpectPosition(gcode.BoundsMin, 3, 0, 0);
}

// The bounds outlive a failed read, unlike the commands and the text, so they still describe the
// last file that could be read.
TEST_F(GCodeReadTest, MissingFileEmptiesCommandsAndTextAndKeepsTheBounds) {
    ReadContent("G1 X1 Y2 Z3\n");
    gcode.Read(dir.file("absent.gcode"), &text);
    EXPECT_TRUE(gcode.Commands.empty());
    EXPECT_EQ(text.Text(), "");
    ExpectPosition(gcode.BoundsMin, 1, 2, 3);
    gcode.Read(dir.path(), &text);  // a folder cannot be read as a file either
    EXPECT_TRUE(gcode.Commands.empty());
    ExpectPosition(gcode.BoundsMin, 1, 2, 3);
}

// A pipe without a writer once held "Load GCode" (and a script's read-back)
// for ever; endless devices never ended.  Each is refused at once, saying
// what it is, and nothing of an earlier file stays.
TEST_F(GCodeReadTest, WhatIsNoRegularFileIsRefusedAtOnceSayingWhy) {
    ASSERT_TRUE(MakeFifo(dir.file("pipe.gcode")));
    ASSERT_TRUE(MakeSymlink(dir.file("pipe.gcode"), dir.file("link.gcode")));
    // The link is judged by what it points to, so it gives the same reason as the pipe itself.
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("pipe.gcode"), "not a regular file but a pipe (FIFO)"},
        {dir.file("link.gcode"), "not a regular file but a pipe (FIFO)"},
        {"/dev/zero", "not a regular file but a character device"},
        {dir.path(), "not a regular file but a folder"},
        {dir.file("absent.gcode"), "No such file or directory"},
    };
    // A good file is read before each refusal; otherwise the empty commands and text could be left
    // over from the case before.
    for (const auto& [path, why] : cases) {
        ReadContent("G1 X1 Y2 Z3\n");
        EXPECT_EQ(gcode.Read(path, &text), why) << path;
        EXPECT_TRUE(gcode.Commands.empty()) << path;
        EXPECT_EQ(text.Text(), "") << path;
    }
    std::string path = dir.file("job.gcode");
    WriteFileBytes(path, "G1 X4\n");
    EXPECT_EQ(gcode.Read(path, &text), "");
}

TEST_F(GCodeReadTest, WorksWithoutATextPort) {
    std::string path = dir.file("job.gcode");
    WriteFileBytes(path, "G1 X4\n");
    gcode.Read(path, nullptr);
    ASSERT_EQ(gcode.Commands.size(), 1u);
    EXPECT_EQ(gcode.Commands[0].Position.x, 4);
}

TEST_F(GCodeReadTest, BinaryGarbageIsReadWithoutHarm) {
    std::string garbage;
    // 131 is odd, so any 256 steps in a row give each byte value once: line ends, zero bytes and
    // letters all turn up, sixteen times over.
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
    garbage += "\nG1 X\nG1 X1e999 Y-1e999\nG1 Y\xff\xfe\nG0\n";
    ReadContent(garbage);
    // Whatever numbers the garbage yields, the limit of -100 must hold for each command kept.
    for (const GCodeCommand& c : gcode.Commands) {
        EXPECT_GE(c.Position.x, -100);
        EXPECT_GE(c.Position.y, -100);
    }
    // The closing G0 has no words, so it repeats the position before it and shows that reading
    // went on to the end of the file.
    ASSERT_FALSE(gcode.Commands.empty());
    EXPECT_EQ(gcode.Commands.back().Kind, RapidMove);
    EXPECT_EQ(gcode.Commands.back().Position.y, -1);  // from the garbage after "G1 Y"
    EXPECT_EQ(text.Text().substr(text.Text().size() - 3), "G0\n");
}
