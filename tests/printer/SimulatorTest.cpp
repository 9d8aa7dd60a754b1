/*
 * Tests the simulated printer firmware at two levels. The line handler gets strings directly, and
 * its replies, accepted commands and discard flag are compared; the simulator is driven through a
 * pseudo-terminal with raw bytes, as a host would do it. Lines with a valid number and checksum
 * are put together by one helper that uses the handler's own checksum function. Over the terminal,
 * replies arrive some time after the write, so a test first reads the expected number of lines or
 * waits for the simulator before it looks at the records.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/firmware/FirmwareLineHandler.h"
#include "support/firmware/FirmwareSimulator.h"

namespace {

// Builds a line such as "N0 G28 *" followed by the checksum in decimal. The checksum covers
// everything before the star, including the blank in front of it, so that blank has to be added
// before the checksum is taken.
std::string Numbered(int number, const std::string& command) {
    std::string line = "N" + std::to_string(number) + " " + command + " ";
    return line + "*" + std::to_string(FirmwareLineHandler::Checksum(line));
}

// The host end of the pseudo-terminal, opened with plain POSIX calls.
class HostEnd {
public:
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process. A failed open leaves -1, which IsOpen reports and the destructor skips.
    explicit HostEnd(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~HostEnd() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool IsOpen() const { return fd_ >= 0; }
    // A short write counts as a failure. ASSERT_EQ returns from this function only, so the calling
    // test goes on after it.
    void Write(const std::string& bytes) { ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Reads until `lines` line ends arrived, the line fails, or 5 s pass.
    std::string ReadLines(size_t lines) {
        std::string text;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Line ends are counted, not reads, because one read may bring half a reply or several at
        // once. The text can therefore hold more than the lines asked for.
        while (CountLineFeeds(text) < lines && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{fd_, POLLIN, 0};
            // The 100 ms limit leads back to the deadline check even when nothing arrives; a
            // timeout or an interrupted poll is simply tried again.
            if (::poll(&fd, 1, 100) <= 0) continue;
            char buffer[256];
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            // Reading fails or gives no bytes once the other end is closed. Running into the
            // deadline does not set the flag, so Failed tells a lost line from mere silence.
            if (n <= 0) {
                failed_ = true;
                break;
            }
            text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }
    bool Failed() const { return failed_; }

private:
    static size_t CountLineFeeds(const std::string& text) {
        size_t count = 0;
        for (char c : text) count += c == '\n';
        return count;
    }
    int fd_;
    bool failed_ = false;
};

// One script for a fresh handler. lastReplies and discards describe the reaction to the final line
// alone, while acceptedCount covers the whole script.
struct HandlerCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> lastReplies;
    int acceptedCount;
    bool discards;
};

class FirmwareLineHandlerTest : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(FirmwareLineHandlerTest, RepliesToTheLastLine) {
    const HandlerCase& c = GetParam();
    FirmwareLineHandler handler;
    FirmwareReaction reaction;
    // Each reaction replaces the one before; the earlier lines only bring the handler into the
    // state that the last line meets.
    for (const std::string& line : c.lines) reaction = handler.HandleLine(line);
    EXPECT_EQ(reaction.replies, c.lastReplies);
    EXPECT_EQ(static_cast<int>(handler.Accepted().size()), c.acceptedCount);
    EXPECT_EQ(reaction.discardInput, c.discards);
}

// A fresh handler has 0 as its last line number and expects 1, while M110 with number -1 makes it
// expect 0. Hence an error asks for "Resend: 0" after the reset and for "Resend: 1" without it. A
// rejected line is not added to the accepted ones and leaves the last number as it was. Commands
// with neither number nor checksum are answered too, but do not count as accepted.
INSTANTIATE_TEST_SUITE_P(
    Rules, FirmwareLineHandlerTest,
    ::testing::Values(
        HandlerCase{"ResetThenFirstLine", {Numbered(-1, "M110"), Numbered(0, "G1 X10")}, {"ok"}, 2, false},
        HandlerCase{"LeadingBlanksSkipped", {" " + Numbered(-1, "M110"), "  " + Numbered(0, "G28")}, {"ok"}, 2, false},
        HandlerCase{"FirstLineAfterPowerUpIsOne", {Numbered(1, "G28")}, {"ok"}, 1, false},
        HandlerCase{"BadChecksum",
                    {Numbered(-1, "M110"), "N0 G1 X10 *1"},
                    {"Error:checksum mismatch, Last Line: -1", "Resend: 0", "ok"},
                    1,
                    true},
        // A checksum over a leading blank fails where the firmware skips blanks.
        HandlerCase{"ChecksumOverLeadingBlank",
                    {" N-1 M110 *" + std::to_string(FirmwareLineHandler::Checksum(" N-1 M110 "))},
                    {"Error:checksum mismatch, Last Line: 0", "Resend: 1", "ok"},
                    0,
                    true},
        HandlerCase{"SkippedNumber",
                    {Numbered(-1, "M110"), Numbered(1, "G1 X10")},
                    {"Error:Line Number is not Last Line Number+1, Last Line: -1", "Resend: 0", "ok"},
                    1,
                    true},
        HandlerCase{"RepeatedNumber",
                    {Numbered(-1, "M110"), Numbered(0, "G1"), Numbered(0, "G1")},
                    {"Error:Line Number is not Last Line Number+1, Last Line: 0", "Resend: 1", "ok"},
                    2,
                    true},
        HandlerCase{"NumberWithoutChecksum",
                    {"N1 G28"},
                    {"Error:No Checksum with line number, Last Line: 0", "Resend: 1", "ok"},
                    0,
                    true},
        HandlerCase{"ChecksumWithoutNumber",
                    {"G28 *12"},
                    {"Error:No Line Number with checksum, Last Line: 0", "Resend: 1", "ok"},
                    0,
                    true},
        HandlerCase{"GarbledNumber",
                    {"Nx G28 *1"},
                    {"Error:Line Number is not a number, Last Line: 0", "Resend: 1", "ok"},
                    0,
                    true},
        HandlerCase{"ManualCommand", {"G91"}, {"ok"}, 0, false},
        HandlerCase{"TemperatureAfterTarget", {"M104 S185", "M105"}, {"ok T:21.5 /185.0"}, 0, false},
        HandlerCase{"NumberedTemperature", {Numbered(1, "M105")}, {"ok T:21.5 /0.0"}, 1, false},
        HandlerCase{"BlankLineIgnored", {"   "}, {}, 0, false}),
    [](const ::testing::TestParamInfo<HandlerCase>& info) { return std::string(info.param.name); });

TEST(FirmwareLineHandler, RecordsCommandsWithTheirNumbers) {
    FirmwareLineHandler handler;
    // The recorded text has lost its number and checksum, and the command sent without a number
    // goes to a list of its own.
    handler.HandleLine(Numbered(-1, "M110"));
    handler.HandleLine(Numbered(0, "G1 X10"));
    handler.HandleLine("M105");
    ASSERT_EQ(handler.Accepted().size(), 2u);
    EXPECT_EQ(handler.Accepted()[0].number, -1);
    EXPECT_EQ(handler.Accepted()[0].text, "M110");
    EXPECT_EQ(handler.Accepted()[1].number, 0);
    EXPECT_EQ(handler.Accepted()[1].text, "G1 X10");
    EXPECT_EQ(handler.ManualCommands(), std::vector<std::string>{"M105"});
}

TEST(FirmwareLineHandler, DroppedReplies) {
    FirmwareLineHandler handler;
    handler.dropOkAfterResend = true;
    handler.dropOkForLines = {1};
    EXPECT_EQ(handler.HandleLine(Numbered(1, "G28")).replies, std::vector<std::string>{});
    EXPECT_EQ(handler.HandleLine(Numbered(1, "G28")).replies,
              (std::vector<std::string>{"Error:Line Number is not Last Line Number+1, Last Line: 1", "Resend: 2"}));
    EXPECT_EQ(handler.HandleLine(Numbered(2, "G28")).replies, std::vector<std::string>{"ok"});
}

TEST(FirmwareSimulator, AnswersOverThePseudoTerminal) {
    FirmwareSimulator firmware;
    HostEnd host(firmware.SlavePath());
    ASSERT_TRUE(host.IsOpen());
    // Both "\r\n" and "\n" end a line. RawLines is expected without these endings, ReceivedBytes
    // with each of them in place.
    host.Write(Numbered(-1, "M110") + "\r\n" + Numbered(0, "G1 X10") + "\r\nM105\n");
    EXPECT_EQ(host.ReadLines(3), "ok\nok\nok T:21.5 /0.0\n");
    // Waits for two, not three, because M105 has no number and is not among the accepted lines.
    ASSERT_TRUE(firmware.WaitForAccepted(2, 5000));
    EXPECT_EQ(firmware.Accepted()[1].text, "G1 X10");
    EXPECT_EQ(firmware.RawLines(), (std::vector<std::string>{Numbered(-1, "M110"), Numbered(0, "G1 X10"), "M105"}));
    EXPECT_EQ(firmware.ReceivedBytes(), Numbered(-1, "M110") + "\r\n" + Numbered(0, "G1 X10") + "\r\nM105\n");
}

TEST(FirmwareSimulator, OlderFirmwareEndsRepliesWithCarriageReturn) {
    FirmwareSimulator::Options options;
    options.crlf = true;
    FirmwareSimulator firmware(options);
    HostEnd host(firmware.SlavePath());
    host.Write("G28\n");
    EXPECT_EQ(host.ReadLines(1), "ok\r\n");
}

TEST(FirmwareSimulator, GreetsEachOpeningAndEchoes) {
    FirmwareSimulator::Options options;
    options.greeting = true;
    options.echoCommands = true;
    FirmwareSimulator firmware(options);
    {
        // The inner block closes this host end before the next one opens, so the second "start"
        // belongs to a new opening.
        HostEnd host(firmware.SlavePath());
        EXPECT_EQ(host.ReadLines(1), "start\n");
        host.Write("G28\n");
        EXPECT_EQ(host.ReadLines(2), "Echo:G28\nok\n");
    }
    HostEnd again(firmware.SlavePath());
    EXPECT_EQ(again.ReadLines(1), "start\n");
}

TEST(FirmwareSimulator, ErrorDiscardsTheLinesBehindIt) {
    FirmwareSimulator firmware;
    HostEnd host(firmware.SlavePath());
    host.Write(Numbered(-1, "M110") + "\n");
    EXPECT_EQ(host.ReadLines(1), "ok\n");
    // One write: the bad line and the two behind it reach the receive buffer together.
    host.Write("N0 G1 *0\n" + Numbered(1, "G1 X1") + "\n" + Numbered(2, "G1 X2") + "\n");
    EXPECT_EQ(host.ReadLines(3), "Error:checksum mismatch, Last Line: -1\nResend: 0\nok\n");
    host.Write(Numbered(0, "G1") + "\n");
    EXPECT_EQ(host.ReadLines(1), "ok\n");
    EXPECT_EQ(firmware.ResendRequests(), 1);
    EXPECT_EQ(firmware.Accepted().size(), 2u);
}

TEST(FirmwareSimulator, CorruptsTheGivenShare) {
    FirmwareSimulator::Options options;
    // A share of 1.0 damages each line, so the result does not hang on chance. The test looks for
    // the resend request and leaves the wording of the error open.
    options.corruptShare = 1.0;
    FirmwareSimulator firmware(options);
    HostEnd host(firmware.SlavePath());
    host.Write(Numbered(1, "G28") + "\n");
    std::string replies = host.ReadLines(3);
    EXPECT_NE(replies.find("Resend: 1\n"), std::string::npos) << replies;
    EXPECT_EQ(firmware.CorruptedLines(), 1);
    EXPECT_TRUE(firmware.Accepted().empty());
}

TEST(FirmwareSimulator, PacedReadingLosesNothing) {
    FirmwareSimulator::Options options;
    options.baud = 115200;
    FirmwareSimulator firmware(options);
    HostEnd host(firmware.SlavePath());
    std::string job = Numbered(-1, "M110") + "\n";
    // The reset and the moves numbered 0 to 19 make the 21 accepted lines awaited below. They go
    // out in a single write, however slowly the simulator takes them in.
    for (int i = 0; i < 20; ++i) job += Numbered(i, "G1 X" + std::to_string(i)) + "\n";
    host.Write(job);
    ASSERT_TRUE(firmware.WaitForAccepted(21, 5000)) << firmware.ReceivedBytes();
    EXPECT_EQ(firmware.Accepted().back().text, "G1 X19");
    EXPECT_EQ(firmware.ResendRequests(), 0);
}

TEST(FirmwareSimulator, HangUpFailsTheHostsRead) {
    FirmwareSimulator::Options options;
    options.hangUpAfterAccepted = 1;
    FirmwareSimulator firmware(options);
    HostEnd host(firmware.SlavePath());
    host.Write(Numbered(1, "G28") + "\n");
    // Asks for more lines than one command brings, so that reading goes on until the hang-up makes
    // it fail.
    host.ReadLines(10);
    EXPECT_TRUE(host.Failed());
    EXPECT_TRUE(firmware.HungUp());
}

TEST(FirmwareSimulator, MuteFirmwareAnswersOnlyWhatIsSentByHand) {
    FirmwareSimulator::Options options;
    options.mute = true;
    FirmwareSimulator firmware(options);
    HostEnd host(firmware.SlavePath());
    host.Write("M105\n");
    // Waiting until the command has been taken in keeps the order fixed: what is read below comes
    // from the two sends.
    ASSERT_TRUE(firmware.WaitForManualCommands(1, 5000));
    // SendRaw adds no line end and SendReply does, so the two pieces join into one line.
    firmware.SendRaw("o");
    firmware.SendReply("k");
    EXPECT_EQ(host.ReadLines(1), "ok\n");
}

}  // namespace
