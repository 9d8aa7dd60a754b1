#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "MarlinRunner.h"
#include "NoiseRelay.h"
#include "ReopeningRelay.h"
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

// What a sliced part sends: short extruding moves around a circle (the
// planner fills, and the firmware reads nothing until a move is done) and
// slow long moves (seconds without a word from the firmware).  It ends at
// X:20 Y:10 Z:0.3.
std::string MotionJob() {
    std::ostringstream job;
    job << std::fixed << std::setprecision(3) << "G90\nM83\nG1 Z0.3 F600\nG1 X20 Y10 F3000\n";
    for (int lap = 0; lap < 2; ++lap) {
        for (int i = 1; i <= 180; ++i) {
            double angle = i * 2 * M_PI / 180;
            job << "G1 X" << 10 + 10 * std::cos(angle) << " Y" << 10 + 10 * std::sin(angle) << " E0.05 F1800\n";
        }
        if (lap == 0) job << "G1 X40 Y10 F300\nG1 X20 Y10 F300\n";
    }
    return job.str() + "M114\n";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void ExpectNoLineErrors(const std::string& out) {
    EXPECT_EQ(Occurrences(out, "Error:"), 0);
    EXPECT_EQ(Occurrences(out, "Resend:"), 0);
    EXPECT_EQ(Occurrences(out, "Unknown command"), 0);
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
    ExpectNoLineErrors(result.out);
}

INSTANTIATE_TEST_SUITE_P(Rates, RealFirmware, testing::Values(115200, 250000),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

// In step with the wall clock: the silences are real.
TEST(RealFirmwareMotion, JobThatFillsThePlannerHasNoLineError) {
    TempDir dir;
    MarlinRunner firmware(FirmwareImage(115200), dir.file("marlin-tty"), false);
    ASSERT_TRUE(firmware.Ready());
    WriteFileBytes(dir.file("job.gcode"), MotionJob());
    CliResult result = RunCli("print job.gcode --port " + ShellQuote(firmware.Port()) + " --baud 115200", dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Received:X:20.00 Y:10.00 Z:0.30"), std::string::npos) << result.out.substr(0, 2000);
    ExpectNoLineErrors(result.out);
}

// Every move once, in order, and nothing else moved: X:75.00 Y:75.00.
TEST(RealFirmwareNoise, CountingJobIsExactWithTwoPercentOfLinesCorrupted) {
    TempDir dir;
    MarlinRunner firmware(FirmwareImage(115200), dir.file("marlin-tty"), true);
    ASSERT_TRUE(firmware.Ready());
    NoiseRelay relay(firmware.Port(), dir.file("noisy-tty"), 0.02, 1, dir.file("relay.log"));
    ASSERT_TRUE(relay.Ready());
    WriteFileBytes(dir.file("job.gcode"), CountingJob());
    CliResult result = RunCli("print job.gcode --port " + ShellQuote(relay.Port()) + " --baud 115200", dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Received:X:75.00 Y:75.00 Z:0.00"), std::string::npos)
        << result.out.substr(result.out.size() > 3000 ? result.out.size() - 3000 : 0);
    EXPECT_GT(Occurrences(ReadFile(dir.file("relay.log")), " corrupt #"), 10);
    EXPECT_GT(Occurrences(result.out, "Resend:"), 0);
}

// The numbers of the numbered lines the host sent, in order.
std::vector<int> SentNumbers(const std::string& out) {
    std::vector<int> numbers;
    const std::string marker = "SendData:N";
    for (size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + 1))
        numbers.push_back(std::stoi(out.substr(at + marker.size())));
    return numbers;
}

// The board resets mid-job, as when its port is opened anew: Marlin greets
// and boots again with its counter at 0 and the planner empty.  The print
// stops with that reason, and no line of the job goes out twice.
TEST(RealFirmwareReset, ResetMidJobStopsThePrintAndRunsNoLineAgain) {
    TempDir dir;
    MarlinRunner firmware(FirmwareImage(115200), dir.file("marlin-tty"), true);
    ASSERT_TRUE(firmware.Ready());
    ReopeningRelay relay(firmware.Port(), dir.file("resetting-tty"), 600);
    ASSERT_TRUE(relay.Ready());
    WriteFileBytes(dir.file("job.gcode"), CountingJob());
    CliResult result = RunCli("print job.gcode --port " + ShellQuote(relay.Port()) + " --baud 115200", dir.path());
    EXPECT_TRUE(relay.Reopened());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("The printer restarted during the print; printing stopped"), std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("Print done"), std::string::npos);
    std::vector<int> numbers = SentNumbers(result.out);
    auto first = std::find(numbers.begin(), numbers.end(), 0);
    ASSERT_NE(first, numbers.end());
    for (auto number = first + 1; number != numbers.end(); ++number)
        ASSERT_GT(*number, *(number - 1)) << "line " << *number << " went out after line " << *(number - 1);
    EXPECT_GT(numbers.back(), 500);
    EXPECT_LT(numbers.back(), 1000);
}

}  // namespace
