#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliRunner.h"
#include "support/TempDir.h"
#include "support/firmware/FirmwareSimulator.h"
#include "support/WireLine.h"

// Lines longer than the firmware's command buffer: refused before the port
// is opened; a line that just fits prints.
namespace {

// A move whose numbered line as job line `number` is exactly `length` bytes.
std::string MoveOfWireLength(std::size_t length, int number) {
    for (std::size_t ones = 0; ones < length; ++ones)
        for (int tail = 10; tail < 100; ++tail) {
            std::string command = "G1 X" + std::string(ones, '1') + " Y" + std::to_string(tail);
            if (WireLine(command, number).size() == length) return command;
        }
    ADD_FAILURE() << "no move of " << length << " bytes";
    return "";
}

std::vector<std::string> JobCommandsReceived(const FirmwareSimulator& firmware) {
    std::vector<std::string> commands;
    for (const AcceptedLine& line : firmware.Accepted())
        if (line.number >= 0) commands.push_back(line.text);
    return commands;
}

// A firmware that keeps 95 characters of a line, as Marlin's 96-byte buffer does.
FirmwareSimulator::Options MarlinSizedBuffer() {
    FirmwareSimulator::Options options;
    options.greeting = true;
    options.commandBufferSize = 96;
    return options;
}

class PrintLongLineTest : public ::testing::Test {
protected:
    CliResult Print(const std::string& port) {
        return RunCli("print job.gcode --port " + ShellQuote(port) + " --baud 115200", dir.path());
    }
    void SetLimitInSettingsFile(int limit) {
        ASSERT_EQ(RunCli("save-settings", dir.path()).exitCode, 0);
        std::string settings = ReadFileBytes(dir.file("vexilo.xml"));
        const std::string saved = "m_iMaxLineLength=\"96\"";
        size_t at = settings.find(saved);
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, saved.size(), "m_iMaxLineLength=\"" + std::to_string(limit) + "\"");
        WriteFileBytes(dir.file("vexilo.xml"), settings);
    }
    TempDir dir;
};

TEST_F(PrintLongLineTest, LinesTooLongAreRefusedBeforeAnythingIsSent) {
    FirmwareSimulator firmware(MarlinSizedBuffer());
    std::string job = "G28\n; a comment of any length is not sent: " + std::string(5000, 'c') + "\n";
    for (int i = 0; i < 9; ++i) job += "G1 X1 Y" + std::string(i % 3 == 0 ? 120 : 2, '1') + "\n";
    WriteFileBytes(dir.file("job.gcode"), job);
    CliResult result = Print(firmware.SlavePath());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "vexilo-cli: job.gcode: 3 lines are longer than the printer takes (95 bytes with line number and "
              "checksum, setting m_iMaxLineLength 96): lines 3, 6 and 9; the longest, line 3, is " +
                  std::to_string(WireLine("G1 X1 Y" + std::string(120, '1'), 1).size()) +
                  " bytes; nothing was sent\n");
    EXPECT_TRUE(firmware.RawLines().empty());
    EXPECT_TRUE(firmware.ManualCommands().empty());
}

// A 10 MB line costs one short message, not 10 MB on standard error.
TEST_F(PrintLongLineTest, AHugeLineIsOneShortMessage) {
    FirmwareSimulator firmware(MarlinSizedBuffer());
    std::string huge = "G1 X" + std::string(10000000, '1');
    WriteFileBytes(dir.file("job.gcode"), "G28\n" + huge + "\nM84\n");
    CliResult result = Print(firmware.SlavePath());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_LT(result.err.size() + result.out.size(), 400u) << result.err.substr(0, 400);
    std::string told = "line 2 is " + std::to_string(WireLine(huge, 1).size()) + " bytes as sent";
    EXPECT_NE(result.err.find(told), std::string::npos) << result.err.substr(0, 400);
    EXPECT_TRUE(firmware.RawLines().empty());
}

// A line at the limit reaches the firmware whole and prints; one byte more
// would lose its last checksum digit in the firmware's buffer.
TEST_F(PrintLongLineTest, ALineAtTheLimitPrints) {
    FirmwareSimulator firmware(MarlinSizedBuffer());
    std::string longest = MoveOfWireLength(95, 1);
    WriteFileBytes(dir.file("job.gcode"), "G28\n" + longest + " ; the comment is cut, not sent\nM84\n");
    CliResult result = Print(firmware.SlavePath());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(JobCommandsReceived(firmware), (std::vector<std::string>{"G28", longest, "M84"}));
    EXPECT_EQ(firmware.ResendRequests(), 0);
}

// The limit is the firmware's buffer with its ending zero: told one byte
// more than it has, the host sends a line the firmware cuts, and the print
// fails on checksums.  This is what the check keeps from happening.
TEST_F(PrintLongLineTest, ALimitAboveTheBufferFailsAtTheFirmware) {
    ASSERT_NO_FATAL_FAILURE(SetLimitInSettingsFile(97));
    FirmwareSimulator firmware(MarlinSizedBuffer());
    WriteFileBytes(dir.file("job.gcode"), "G28\n" + MoveOfWireLength(96, 1) + "\nM84\n");
    CliResult result = Print(firmware.SlavePath());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_GT(firmware.ResendRequests(), 0);
    EXPECT_EQ(JobCommandsReceived(firmware), (std::vector<std::string>{"G28"}));
}

// With the check opened wide, a huge line goes out and comes back for
// resends; each time the log shows its start and its size, not all of it.
TEST_F(PrintLongLineTest, AResentHugeLineIsLoggedCut) {
    ASSERT_NO_FATAL_FAILURE(SetLimitInSettingsFile(1000000));
    FirmwareSimulator firmware(MarlinSizedBuffer());
    std::string huge = "G1 X" + std::string(500000, '1');
    WriteFileBytes(dir.file("job.gcode"), "G28\n" + huge + "\nM84\n");
    CliResult result = Print(firmware.SlavePath());
    EXPECT_EQ(result.exitCode, 1);
    // "SendData:" and the line are logged.
    std::string marker = "\xE2\x80\xA6 (" + std::to_string(WireLine(huge, 1).size() + 9) + " bytes)";
    int cut = 0;
    std::size_t longest = 0;
    for (std::size_t at = 0; at < result.out.size();) {
        std::size_t end = std::min(result.out.find('\n', at), result.out.size());
        std::string line = result.out.substr(at, end - at);
        longest = std::max(longest, line.size());
        if (line.find("SendData:N1 G1 X111") != std::string::npos) {
            EXPECT_EQ(line.substr(line.size() - std::min(line.size(), marker.size())), marker);
            ++cut;
        }
        at = end + 1;
    }
    EXPECT_GT(cut, 1);  // sent, then resent
    EXPECT_LT(longest, 600u);
    EXPECT_LT(result.out.size() + result.err.size(), 200000u);
}

// The limit is saved with the settings, and a firmware with a larger buffer
// takes a longer line.
TEST_F(PrintLongLineTest, TheLimitComesFromTheSettingsFile) {
    ASSERT_NO_FATAL_FAILURE(SetLimitInSettingsFile(200));
    FirmwareSimulator::Options options = MarlinSizedBuffer();
    options.commandBufferSize = 200;
    options.receiveBufferSize = 256;  // the simulator reads a line whole only within this
    FirmwareSimulator firmware(options);
    std::string move = MoveOfWireLength(150, 1);
    WriteFileBytes(dir.file("job.gcode"), "G28\n" + move + "\n");
    CliResult result = Print(firmware.SlavePath());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(JobCommandsReceived(firmware), (std::vector<std::string>{"G28", move}));
}

}  // namespace
