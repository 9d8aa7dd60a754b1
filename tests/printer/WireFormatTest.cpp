/*
 * Pins down the exact bytes of lines sent to the printer and the steps that lead to them: cleaning
 * a command, scaling its feed rate, numbering it and adding the checksum. Most rules are tables of
 * input and expected output run through one parameterized test each. One test passes numbered
 * lines to a firmware line handler to show that the receiving side agrees, and the last checks how
 * a communication log line is laid out.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "printer/CommunicationLog.h"
#include "printer/WireFormat.h"
#include "support/firmware/FirmwareLineHandler.h"

namespace {

// A second, independent reckoning of the checksum, so the expected strings do not rest on the
// function under test. The loop takes unsigned char because a byte from 128 up could otherwise be
// negative and spoil the sum.
int XorOf(const std::string& text) {
    int sum = 0;
    for (unsigned char c : text) sum ^= c;
    return sum;
}

TEST(WireFormat, NumberedLineStartsWithItsNWordAndSumsEverythingBeforeTheStar) {
    // N5 G1 X10 : 'N'^'5'^' '^'G'^'1'^' '^'X'^'1'^'0'^' ' = 116
    EXPECT_EQ(NumberedLine("G1 X10 ;move", 5), "N5 G1 X10 *116");
    EXPECT_EQ(XorOf("N5 G1 X10 "), 116);
}

// Minus one makes the next expected line number 0, which is where the numbering of a job starts in
// the test below.
TEST(WireFormat, CounterResetIsLineMinusOne) {
    EXPECT_EQ(NumberedLine("M110", -1), "N-1 M110 *" + std::to_string(XorOf("N-1 M110 ")));
}

TEST(WireFormat, FirmwareThatSkipsLeadingBlanksAcceptsTheLines) {
    // The handler keeps the line count between calls, so the reset has to come first and the
    // numbers must then run on without a gap. The job mixes in a comment, a tab and a non-ASCII
    // letter, none of which may reach the checksum in a form the firmware reads differently.
    FirmwareLineHandler firmware;
    const char* job[] = {"G28", "G1 X10 Y20 F3000 ;travel", "G1 Z0.4\t", "M104 S200", "G1 E1.5 \xC3\xA9"};
    FirmwareReaction reset = firmware.HandleLine(NumberedLine("M110", -1));
    ASSERT_EQ(reset.replies.back(), "ok");
    int number = 0;
    for (const char* line : job) {
        FirmwareReaction reaction = firmware.HandleLine(NumberedLine(line, number++));
        ASSERT_EQ(reaction.replies.size(), 1u) << line << ": " << reaction.replies.front();
        EXPECT_EQ(reaction.replies.front(), "ok");
    }
    ASSERT_EQ(firmware.Accepted().size(), 6u);  // the reset first
    EXPECT_EQ(firmware.Accepted()[0].number, -1);
    // Index 0 is the reset, so index 2 is the second job line, sent as number 1, with its comment
    // gone.
    EXPECT_EQ(firmware.Accepted()[2].text, "G1 X10 Y20 F3000");
    EXPECT_EQ(firmware.Accepted()[5].number, 4);
}

// The star itself is not summed, so text that starts with one gives 0, as empty text does. The
// byte 0xff must count as 255, not as -1.
TEST(WireFormat, ChecksumStopsAtTheFirstStar) {
    EXPECT_EQ(Checksum("N1 G1 *99"), XorOf("N1 G1 "));
    EXPECT_EQ(Checksum(""), 0);
    EXPECT_EQ(Checksum("*"), 0);
    EXPECT_EQ(Checksum("\xff"), 255);
}

struct CleanCase {
    std::string text;
    std::string clean;
};

class CleanCommandTest : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanCommandTest, KeepsBlanksAndPrintableCommandCharacters) {
    EXPECT_EQ(CleanCommand(GetParam().text), GetParam().clean);
}

// Blanks at the end go before the forbidden characters do: "G1 X10   " loses its blanks, while the
// one in front of "{|}~" is still there afterwards. The case with a zero byte gives its length, 6
// + 1 + 8 = 15, because a string built from the bare literal would end at that byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanCommandTest,
    testing::Values(CleanCase{"G1 X10 ;move", "G1 X10"}, CleanCase{"G1 X10   ", "G1 X10"},
                    CleanCase{";only a comment", ""}, CleanCase{"", ""},
                    CleanCase{"G1\tX1\r", "G1X1"},                     // control codes go
                    CleanCase{"M117 Hi!\"#$%&'()", "M117 Hi"},         // codes 33 to 41 go
                    CleanCase{"G1 X1 {|}~\x7f", "G1 X1 "},             // after "z": gone, blank stays
                    CleanCase{"M117 caf\xC3\xA9", "M117 caf"},         // bytes from 128 up go
                    CleanCase{"G1 X10*55", "G1 X10"},                  // an old checksum goes, not just its star
                    CleanCase{"N5 G1 X1 *99", "G1 X1"},                // so does an old line number
                    CleanCase{"  n-1 M110", "M110"},
                    CleanCase{"N12", ""},
                    CleanCase{"N1X G1", "N1X G1"},                     // not an N word
                    CleanCase{std::string("G1 X12\0G1 Z-100", 15), "G1 X12"},  // a zero byte ends the line
                    CleanCase{"G28\rG1 Z-100", "G28"},                 // so does a carriage return
                    CleanCase{"G1 X-1.5 E+2,3/4", "G1 X-1.5 E+2,3/4"},
                    CleanCase{"G1 X1 ; a ; b", "G1 X1"}));

struct CommandCase {
    std::string line;
    bool noCommand;
};

class NoCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(NoCommandTest, TellsLinesNoFirmwareCouldTake) { EXPECT_EQ(IsNoCommand(GetParam().line), GetParam().noCommand); }

// Blank lines, comments and a lone line number are not reported, as they hold nothing to refuse. A
// command needs a letter and a number, so "G" and "1234" are reported. "\x45" spells the E, since
// a plain E after "\x7f" would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoCommandTest,
    testing::Values(CommandCase{"G1 X10", false}, CommandCase{"M117 Hello", false}, CommandCase{"T0", false},
                    CommandCase{"g28", false}, CommandCase{"G-1", false}, CommandCase{"  N7 G1 X1 *33", false},
                    CommandCase{"", false}, CommandCase{"   ", false}, CommandCase{"; just a note \x01", false},
                    CommandCase{"N12", false}, CommandCase{"M117 caf\xC3\xA9", false},
                    CommandCase{"hello world", true}, CommandCase{"G", true}, CommandCase{"1234", true},
                    CommandCase{"G1 X\x01", true}, CommandCase{"\x7f\x45LF", true}, CommandCase{"<html>", true}));

struct MultiplierCase {
    const char* text;
    float multiplier;
    const char* result;
};

class SpeedMultiplierTest : public testing::TestWithParam<MultiplierCase> {};

TEST_P(SpeedMultiplierTest, ScalesTheFirstFeedRate) {
    EXPECT_EQ(ApplySpeedMultiplier(GetParam().text, GetParam().multiplier), GetParam().result);
}

// Only the first F is scaled: 0.5 turns F1500 into F750 and leaves the later F100 alone. When the
// feed rate ends the line a blank follows the new number, as in "G1 X5 F3000 ". A missing number
// reads as -1, so a multiplier of 2 writes F-2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedMultiplierTest,
    testing::Values(MultiplierCase{"G1 X5 F1500 E1", 2, "G1 X5 F3000 E1"},
                    MultiplierCase{"G1 X5 F1500", 2, "G1 X5 F3000 "},
                    MultiplierCase{"G1 F1500 X5 F100", 0.5f, "G1 F750 X5 F100"},
                    MultiplierCase{"G1 X5 ;F200 slow", 3, "G1 X5 ;F600 slow"},  // a comment's F too
                    MultiplierCase{"G1 X5 F", 2, "G1 X5 F-2 "},                 // no number reads -1
                    MultiplierCase{"G1 F X5", 2, "G1 F-2 X5"},
                    MultiplierCase{"G1 X5", 2, "G1 X5"},
                    MultiplierCase{"G1 F1000", 0.01f, "G1 F10 "},
                    MultiplierCase{"G1 F333", 3, "G1 F999 "}));

// Scaling leaves a blank at the end and numbering adds its own before the star; cleaning in
// between keeps it to one blank.
TEST(WireFormat, MultipliedLineIsCleanedAgain) {
    EXPECT_EQ(NumberedLine(ApplySpeedMultiplier("G1 X5 F1500", 2), 7),
              "N7 G1 X5 F3000 *" + std::to_string(XorOf("N7 G1 X5 F3000 ")));
}

struct CountCase {
    const char* text;
    int commands;
};

class CountCommandsTest : public testing::TestWithParam<CountCase> {};

TEST_P(CountCommandsTest, CountsTheLinesThatAreNotBlank) {
    EXPECT_EQ(CountCommands(GetParam().text), GetParam().commands);
}

// A carriage return counts as blank, so the middle line of "G28\r\n\r\nM84" adds nothing, and a
// last line without a line end still counts.
INSTANTIATE_TEST_SUITE_P(Cases, CountCommandsTest,
                         testing::Values(CountCase{"M105", 1}, CountCase{"", 0}, CountCase{"  \t", 0},
                                         CountCase{"G28\nG1 X10\n", 2}, CountCase{"G28\r\n\r\nM84", 2},
                                         CountCase{"\n\n", 0}));

// Line ends inside the text become blanks, so one message stays on one log line; the line feed at
// the end is the formatter's own. Hours, minutes and seconds are padded to two digits.
TEST(CommunicationLogLine, StampKindTextAndLineEnd) {
    std::tm time{};
    time.tm_hour = 7;
    time.tm_min = 5;
    time.tm_sec = 9;
    EXPECT_EQ(FormatLogLine("Sending:M105\n", SendLogKind, time), "07:05:09 Send >>Sending:M105 \n");
    time.tm_hour = 23;
    time.tm_min = 59;
    time.tm_sec = 58;
    EXPECT_EQ(FormatLogLine("Echo:a\rb", EchoLogKind, time), "23:59:58 Echo >>Echo:a b\n");
}

}  // namespace
