/*
 * Checks how G-code lines too long for the printer's receive buffer are found, described and
 * refused, and how the communication log shortens huge texts. FindLongLines measures each command
 * as it would be sent, and DescribeLongLines turns its result into the text that reaches the user
 * when StartPrint refuses a job. Two ways of counting meet here: results name lines by their place
 * in the file, from 1, while the number sent with a command counts just the sent lines, from 0.
 * The last tests run the whole path through a controller connected to a firmware simulator.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "printer/CommunicationLog.h"
#include "printer/JobText.h"
#include "printer/PrintControllerFixture.h"
#include "support/WireLine.h"

namespace {

using namespace controller_fixture;

using Strings = std::vector<std::string>;

constexpr int kMarlinBuffer = 96;  // the default limit: 95 characters and the ending zero

// A move whose numbered line as job line `number` is exactly `length` bytes,
// and as job line `other` exactly `otherLength` (when given).
std::string MoveOfWireLength(std::size_t length, int number, int other = -1, std::size_t otherLength = 0) {
    // Lengths are searched rather than computed, because the checksum is part of the line and its
    // count of digits changes with the text. The two-digit tail varies the checksum without
    // changing the command's own length, so one count of ones offers 90 candidates.
    for (std::size_t ones = 0; ones < length; ++ones)
        for (int tail = 10; tail < 100; ++tail) {
            std::string command = "G1 X" + std::string(ones, '1') + " Y" + std::to_string(tail);
            if (WireLine(command, number).size() != length) continue;
            if (other < 0 || WireLine(command, other).size() == otherLength) return command;
        }
    // A non-fatal failure is used because gtest's fatal ones need a function returning void. The
    // empty string lets the caller go on.
    ADD_FAILURE() << "no move of " << length << " bytes";
    return "";
}

struct LongLinesCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold just
    // letters, digits and underscores.
    const char* name;
    std::string text;
    // Buffer size including the ending zero, so a line may have at most limit - 1 bytes.
    int limit;
    // File lines expected to be reported, in order and at most five; count goes on past them.
    std::vector<int> first;
    int count;
};

// gtest finds this through the namespace of the type, so it must stay beside LongLinesCase.
// Without it gtest would print the raw bytes of the struct.
void PrintTo(const LongLinesCase& given, std::ostream* out) { *out << given.name; }

class FindLongLinesTest : public testing::TestWithParam<LongLinesCase> {};

TEST_P(FindLongLinesTest, FindsTheLinesTooLongForTheFirmware) {
    LongLines found = FindLongLines(GetParam().text, GetParam().limit);
    EXPECT_EQ(found.first, GetParam().first);
    EXPECT_EQ(found.count, GetParam().count);
}

// Ends every copy with a newline, so text appended afterwards starts on file line count + 1.
std::string Lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindLongLinesTest,
    testing::Values(
        LongLinesCase{"AtTheLimitFits", "G28\n" + MoveOfWireLength(95, 1) + "\n", kMarlinBuffer, {}, 0},
        LongLinesCase{"OneByteMoreIsRefused", "G28\n" + MoveOfWireLength(96, 1) + "\n", kMarlinBuffer, {2}, 1},
        // The number counts: a move that fits as job line 1 is too long as job line 10.
        LongLinesCase{"TheLineNumberCounts", Lines(10, "G1 X1") + MoveOfWireLength(95, 1, 10, 96) + "\n", kMarlinBuffer,
                      {11}, 1},
        // Comments and old numbers and checksums are not sent, so not measured.
        LongLinesCase{"ALongCommentIsCutNotSent", "G28 ;" + std::string(10000, 'c') + "\nG1 X1\n", kMarlinBuffer,
                      {}, 0},
        LongLinesCase{"ACommentLineIsNotSent", ";" + std::string(10000000, 'c') + "\nG28\n", kMarlinBuffer, {}, 0},
        LongLinesCase{"OldNumberAndChecksumAreNotSent", "N123456789 G1 X1 *" + std::string(200, '9') + "\n",
                      kMarlinBuffer, {}, 0},
        // Lines are told by their place in the file, comments and blank lines counted.
        LongLinesCase{"FileLinesAreCounted", ";start\n\nG28\r\n" + MoveOfWireLength(120, 1) + "\nG1 X2\n",
                      kMarlinBuffer, {4}, 1},
        LongLinesCase{"TheFirstFiveAreKeptAllAreCounted",
                      "G28\n" + Lines(8, "G1 X1 Y" + std::string(100, '1')) + "M84\n", kMarlinBuffer,
                      {2, 3, 4, 5, 6}, 8},
        LongLinesCase{"ALargerLimitTakesLongerLines", "G1 X1 Y" + std::string(150, '1') + "\n", 200, {}, 0},
        LongLinesCase{"ALargerLimitStillHasAnEnd", "G1 X1 Y" + std::string(250, '1') + "\n", 200, {1}, 1}),
    [](const testing::TestParamInfo<LongLinesCase>& info) { return std::string(info.param.name); });

// Sending multiplies the first F value: a line that fits at 1 may not at 10.
TEST(FindLongLines, TheSpeedMultiplierIsAppliedAsSendingDoes) {
    std::string move;
    // The search stops at the first move that fits both sizes; the move is the whole job, hence
    // number 0 below.
    for (std::size_t ones = 0; move.empty() && ones < 95; ++ones)
        for (int y = 10; y < 100 && move.empty(); ++y) {
            std::string base = "G1 X" + std::string(ones, '1') + " Y" + std::to_string(y);
            // F15000 has one digit more than F1500, but the checksum changes too and may gain or
            // lose a digit. Both sizes are therefore tested, to get exactly 95 bytes before and 96
            // after multiplying by 10.
            if (WireLine(base + " F1500", 0).size() == 95 && WireLine(base + " F15000", 0).size() == 96)
                move = base + " F1500";
        }
    // An empty text has no long lines, so without this stop the checks for a count of 0 would pass
    // without testing anything.
    ASSERT_FALSE(move.empty());
    EXPECT_EQ(FindLongLines(move + "\n", kMarlinBuffer).count, 0);
    EXPECT_EQ(FindLongLines(move + "\n", kMarlinBuffer, 10).count, 1);
    EXPECT_EQ(FindLongLines(move + "\n", kMarlinBuffer, 0.5f).count, 0);  // F750
}

TEST(FindLongLines, LongestLineAndItsSizeAsSent) {
    std::string longest = "G1 X" + std::string(300, '2');
    LongLines found = FindLongLines("G28\nG1 X" + std::string(100, '1') + "\n" + longest + "\n", kMarlinBuffer);
    EXPECT_EQ(found.longestLine, 3);
    EXPECT_EQ(found.longestBytes, WireLine(longest, 2).size());
}

TEST(DescribeLongLines, NamesTheLinesTheirCountAndTheLimit) {
    LongLines one = FindLongLines("G28\nG1 X" + std::string(100, '1') + "\n", kMarlinBuffer);
    // The command alone has 104 bytes; the line number and checksum add the other 8.
    EXPECT_EQ(DescribeLongLines(one, kMarlinBuffer),
              "line 2 is 112 bytes as sent, longer than the printer takes (95 bytes with line number and checksum, "
              "setting m_iMaxLineLength 96)");
    LongLines three = FindLongLines(Lines(3, "G1 X" + std::string(100, '1')), kMarlinBuffer);
    EXPECT_EQ(DescribeLongLines(three, kMarlinBuffer),
              "3 lines are longer than the printer takes (95 bytes with line number and checksum, setting "
              "m_iMaxLineLength 96): lines 1, 2 and 3; the longest, line 1, is 112 bytes");
    // Five lines are kept in the result, so the description lists these and gives the rest as a
    // number, 8 - 5 = 3.
    LongLines many = FindLongLines(Lines(8, "G1 X" + std::string(100, '1')), kMarlinBuffer);
    EXPECT_NE(DescribeLongLines(many, kMarlinBuffer).find("8 lines are longer"), std::string::npos);
    EXPECT_NE(DescribeLongLines(many, kMarlinBuffer).find(": lines 1, 2, 3, 4, 5 and 3 more;"), std::string::npos);
}

std::tm Noon() {
    // The braces zero all fields, so minutes and seconds print as 00.
    std::tm time{};
    time.tm_hour = 12;
    return time;
}

TEST(CommunicationLogLine, ALongTextIsCutWithItsSize) {
    std::string text = "SendData:N1 G1 X" + std::string(10000000, '1') + " *49";
    std::string line = FormatLogLine(text, SendLogKind, Noon());
    std::string head = "12:00:00 Send >>";
    // The size given is that of the whole text before the cut: 16 bytes up to the X, 10000000
    // digits and 4 bytes of checksum. This must be an ASSERT, since substr below throws when its
    // start lies past the end.
    ASSERT_EQ(line.size(), head.size() + LogTextLimit + std::string("\xE2\x80\xA6 (10000020 bytes)\n").size());
    EXPECT_EQ(line.substr(0, head.size() + LogTextLimit), head + text.substr(0, LogTextLimit));
    EXPECT_EQ(line.substr(head.size() + LogTextLimit), "\xE2\x80\xA6 (10000020 bytes)\n");
    // At the limit nothing is cut.
    std::string fits(LogTextLimit, 'x');
    EXPECT_EQ(FormatLogLine(fits, SendLogKind, Noon()), head + fits + "\n");
}

TEST(CommunicationLogLine, ACutNeverSplitsACharacter) {
    // The two-byte character starts at the last byte allowed, so a plain cut would keep half of
    // it. The expected line drops it whole and keeps LogTextLimit - 1 bytes, while the size shown
    // still counts everything.
    std::string text = std::string(LogTextLimit - 1, 'x') + "\xC3\xA9" + std::string(100, 'y');  // é at the limit
    std::string line = FormatLogLine(text, EchoLogKind, Noon());
    std::string head = "12:00:00 Echo >>";
    EXPECT_EQ(line, head + std::string(LogTextLimit - 1, 'x') + "\xE2\x80\xA6 (" + std::to_string(text.size()) +
                        " bytes)\n");
}

using LongLinePrintTest = PrintControllerFixture;

// The window's print button and a script's print take this way: nothing of
// such a job is sent, not even the line counter reset.
TEST_F(LongLinePrintTest, ALineTooLongIsRefusedBeforeAnythingIsSent) {
    // A fatal failure inside Connect only leaves Connect; the wrapper makes it end this test as
    // well.
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Taken after connecting, so whatever the connection itself sent is not counted against the
    // refused print.
    size_t before = firmware.RawLines().size();
    ToggleState print = buttons.Print(), pause = buttons.Pause();
    text.Append("G28\n; fine\nG1 X" + std::string(100, '1') + "\nG1 X2\n");
    controller.StartPrint();
    EXPECT_EQ(alerts.texts,
              Strings{"In the G-code, line 3 is 112 bytes as sent, longer than the printer takes (95 bytes with line "
                      "number and checksum, setting m_iMaxLineLength 96).\nCannot start printing"});
    EXPECT_FALSE(serial.IsPrinting());
    EXPECT_EQ(firmware.RawLines().size(), before);
    EXPECT_EQ(buttons.Print(), print);
    EXPECT_EQ(buttons.Pause(), pause);
}

// The setting follows the firmware: one with a larger buffer takes the line.
TEST_F(LongLinePrintTest, ALargerLimitPrintsTheLine) {
    // At 112 bytes as sent, the move is over the default limit of 95 but well within 199.
    settings.m_iMaxLineLength = 200;
    ASSERT_NO_FATAL_FAILURE(Connect());
    std::string move = "G1 X" + std::string(100, '1');
    text.Append("G28\n" + move + "\n");
    controller.StartPrint();
    ASSERT_TRUE(finished.WaitFor(1, 10000));
    EXPECT_TRUE(alerts.texts.empty());
    // Waiting first makes sure the fourth accepted entry exists before it is read by index; the
    // job's lines reach the simulator on their own time.
    ASSERT_TRUE(firmware.WaitForAccepted(5, 5000));
    EXPECT_EQ(firmware.Accepted()[3].text, move);
}

}  // namespace
