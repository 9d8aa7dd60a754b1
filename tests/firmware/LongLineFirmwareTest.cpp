#include <gtest/gtest.h>

#include <string>

#include "MarlinRunner.h"
#include "cli/CliRunner.h"
#include "support/TempDir.h"
#include "support/WireLine.h"

// The longest line the host lets through, against Marlin's 96-byte command
// buffer on the simulated board.
namespace {

struct LongMove {
    std::string command;
    int y = 0;
};

// A move to X10 and a Y from 10 to 99 whose numbered line as job line 1 is
// exactly `length` bytes: X is written with as many zeros as it takes.
LongMove MoveOfWireLength(std::size_t length) {
    for (std::size_t zeros = 0; zeros < length; ++zeros)
        for (int y = 10; y < 100; ++y) {
            std::string command = "G1 X10." + std::string(zeros, '0') + " Y" + std::to_string(y);
            if (WireLine(command, 1).size() == length) return {command, y};
        }
    ADD_FAILURE() << "no move of " << length << " bytes";
    return {};
}

std::string ReportedPosition(const LongMove& move) {
    return "Received:X:10.00 Y:" + std::to_string(move.y) + ".00 Z:0.00";
}

class LongLineFirmware : public testing::Test {
protected:
    CliResult Print(const std::string& job) {
        WriteFileBytes(dir.file("job.gcode"), job);
        return RunCli("print job.gcode --port " + ShellQuote(firmware.Port()) + " --baud 115200", dir.path());
    }
    TempDir dir;
    MarlinRunner firmware{FirmwareImage(115200), dir.file("marlin-tty"), true};
};

// 95 characters and the zero byte after them fill the buffer: the line runs.
TEST_F(LongLineFirmware, ALineAtTheLimitRuns) {
    ASSERT_TRUE(firmware.Ready());
    LongMove move = MoveOfWireLength(95);
    CliResult result = Print("G90\n" + move.command + " ; a comment is not sent\nM114\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("SendData:" + WireLine(move.command, 1)), std::string::npos);
    EXPECT_NE(result.out.find(ReportedPosition(move)), std::string::npos) << result.out.substr(0, 3000);
    EXPECT_EQ(result.out.find("Resend:"), std::string::npos);
}

// One byte more, and the host refuses the job before it opens the port.
TEST_F(LongLineFirmware, OneByteMoreIsRefused) {
    ASSERT_TRUE(firmware.Ready());
    LongMove move = MoveOfWireLength(96);
    CliResult result = Print("G90\n" + move.command + "\nM114\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("line 2 is 96 bytes as sent"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("SendData:"), std::string::npos);
}

// Why 95: told the buffer held one byte more, the host sends the 96-byte
// line; Marlin keeps 95 of it, the checksum fails, and the move never runs.
TEST_F(LongLineFirmware, ThatByteIsLostAtTheFirmware) {
    ASSERT_TRUE(firmware.Ready());
    ASSERT_EQ(RunCli("save-settings", dir.path()).exitCode, 0);
    std::string settings = ReadFileBytes(dir.file("vexilo.xml"));
    size_t at = settings.find("m_iMaxLineLength=\"96\"");
    ASSERT_NE(at, std::string::npos);
    settings.replace(at, 21, "m_iMaxLineLength=\"97\"");
    WriteFileBytes(dir.file("vexilo.xml"), settings);
    LongMove move = MoveOfWireLength(96);
    CliResult result = Print("G90\n" + move.command + "\nM114\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find("Error:checksum mismatch"), std::string::npos) << result.out.substr(0, 3000);
    EXPECT_EQ(result.out.find(ReportedPosition(move)), std::string::npos);
}

}  // namespace
