#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "MarlinRunner.h"
#include "cli/CliRunner.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

// A model sliced with a printer profile and printed with vexilo-cli print on
// the stock firmware the profile is made for.
namespace {

// What the firmware says when it refuses a command or stops the print.
const char* const kRefusals[] = {"Error", "error", "cold extrusion", "too long extrusion", "Unknown command",
                                 "kill()", "halted", "stopped", "Resend:"};

// The lines of the print's log where the firmware refused something.
std::string RefusalLines(const std::string& log) {
    std::istringstream lines(log);
    std::string line, found;
    while (std::getline(lines, line))
        for (const char* refusal : kRefusals)
            if (line.find(refusal) != std::string::npos) {
                found += line + "\n";
                break;
            }
    return found;
}

// The filament a job with relative E pushes in after its last G92: the sum
// of its moves' E words, which the firmware counts in its E position.
double RelativeExtrusion(const std::string& gcode) {
    std::istringstream lines(gcode);
    std::string line;
    double sum = 0;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find(';'));
        size_t e = line.find(" E");
        if (e == std::string::npos) continue;
        double value = std::strtod(line.c_str() + e + 2, nullptr);
        if (line.rfind("G92", 0) == 0) sum = value;
        else if (line.rfind("G1 ", 0) == 0 || line.rfind("G0 ", 0) == 0) sum += value;
    }
    return sum;
}

// The E of the last position the firmware reported (M114, "X:.. Y:.. Z:.. E:.."); NaN when none.
double LastReportedE(const std::string& log) {
    size_t report = log.rfind("Received:X:");
    if (report == std::string::npos) return NAN;
    size_t e = log.find(" E:", report);
    if (e == std::string::npos) return NAN;
    return std::strtod(log.c_str() + e + 3, nullptr);
}

std::string Tail(const std::string& text, size_t length) {
    return text.substr(text.size() > length ? text.size() - length : 0);
}

// The stock firmware's thermistors read a fixed 250 °C and 100 °C, so the
// profile's heat-up waits return at once; homing ends at 0 0 0 at once.
// A block 3 mm high: solid bottom and top layers, sparse ones between, the
// fan and retractions, in a minute or less of the simulated board.
TEST(RealFirmwareProfile, CubeSlicedWithMarlinPlaPrintsWithoutARefusal) {
    TempDir dir;
    ASSERT_TRUE(WriteStlBinary(dir.file("cube.stl"), MakeBox({0, 0, 0}, {10, 10, 3})));
    CliResult slice = RunCli("convert --profile marlin-pla-1.75 -o cube.gcode cube.stl", dir.path());
    ASSERT_EQ(slice.exitCode, 0) << slice.err;
    std::string gcode = ReadFileBytes(dir.file("cube.gcode"));
    ASSERT_NE(gcode.find("M83"), std::string::npos) << "the profile extrudes with relative E";
    ASSERT_EQ(gcode.find("M82"), std::string::npos);
    double extrusion = RelativeExtrusion(gcode);
    ASSERT_GT(extrusion, 30.0) << "a 10 x 10 x 3 mm block takes some 60 mm of 1.75 mm filament";
    WriteFileBytes(dir.file("job.gcode"), gcode + "M114\n");

    MarlinRunner firmware(FirmwareImage(115200), dir.file("marlin-tty"), true);
    ASSERT_TRUE(firmware.Ready());
    CliResult print = RunCli("print job.gcode --port " + ShellQuote(firmware.Port()) + " --baud 115200", dir.path());
    ASSERT_EQ(print.exitCode, 0) << print.err;
    EXPECT_EQ(RefusalLines(print.out), "");
    // Every extruding move ran once: a line lost or run twice moves E by its
    // amount; the margin is the report's two decimals and the firmware's
    // float sum.
    EXPECT_NEAR(LastReportedE(print.out), extrusion, 0.01) << Tail(print.out, 2000);
}

}  // namespace
