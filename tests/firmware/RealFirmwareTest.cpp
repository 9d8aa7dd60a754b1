#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "MarlinRunner.h"
#include "cli/CliRunner.h"
#include "support/TempDir.h"

// vexilo-cli print against a stock printer firmware on a simulated board.
namespace {

// 1500 relative moves of 0.1 mm, then the position: X:75.00 Y:75.00 when
// every move ran exactly once.
std::string CountingJob() {
    std::string job = "G91\n";  // this build knows no G21: millimetres are all it has
    for (int i = 0; i < 1500; ++i) job += i % 2 == 0 ? "G1 X0.1 F6000\n" : "G1 Y0.1 F6000\n";
    return job + "G90\nM114\n";
}

int Occurrences(const std::string& text, const std::string& word) {
    int count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

class RealFirmware : public testing::TestWithParam<int> {};

TEST_P(RealFirmware, CountingJobRunsEveryMoveOnce) {
    int baud = GetParam();
    TempDir dir;
    MarlinRunner firmware(FirmwareImage(baud), dir.file("marlin-tty"), true);
    ASSERT_TRUE(firmware.Ready());
    WriteFileBytes(dir.file("job.gcode"), CountingJob());
    CliResult result = RunCli("print job.gcode --port " + ShellQuote(firmware.Port()) + " --baud " +
                                  std::to_string(baud),
                              dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Received:X:75.00 Y:75.00 Z:0.00"), std::string::npos) << result.out.substr(0, 2000);
    EXPECT_EQ(Occurrences(result.out, "Error:"), 0);
    EXPECT_EQ(Occurrences(result.out, "Resend:"), 0);
    EXPECT_EQ(Occurrences(result.out, "Unknown command"), 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, RealFirmware, testing::Values(115200, 250000),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
