// What vexilo-cli says a printer would make of the G-code it wrote.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "gcode/PrintReadiness.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

const std::string kWarning = "vexilo-cli: warning: ";

std::string Example(const std::string& name) { return std::string(VEXILO_SOURCE_DIR) + "/examples/" + name; }

// Element i is line i + 1 of the text. A line feed at the very end adds no empty element, and a
// last line without one still counts.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Keeps the lines that start with the prefix, in order and with the prefix cut off, so they can be
// compared with the library's own texts. A line holding the prefix further along is not taken.
std::vector<std::string> WarningLines(const std::string& err) {
    std::vector<std::string> warnings;
    for (const std::string& line : Lines(err))
        if (line.rfind(kWarning, 0) == 0) warnings.push_back(line.substr(kWarning.size()));
    return warnings;
}

TEST(ConvertWarnings, DefaultSettingsGetTheThreeWarningsAndStillTheirJob) {
    TempDir dir;
    CliResult result = RunCli("convert -o job.gcode " + ShellQuote(Example("cube-20mm.stl")), dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.find("warning"), std::string::npos) << result.out;
    std::vector<std::string> warnings = WarningLines(result.err);
    // The size is asserted, not just expected, because the checks below index the vector.
    ASSERT_EQ(warnings.size(), 3u) << result.err;
    EXPECT_EQ(warnings[0].rfind("Line 17 extrudes before the nozzle is hot: the nozzle is set to 73 \u00b0C", 0), 0u)
        << warnings[0];
    EXPECT_EQ(warnings[1].rfind("The first layer is at Z 0 (line 17)", 0), 0u) << warnings[1];
    // The factor can be followed by hand: a path millimetre pushes a millimetre of filament, pi *
    // 0.875^2 = 2.405 mm2 in section. A 0.7 x 0.4 line with rounded sides has 0.3 * 0.4 + pi *
    // 0.2^2 = 0.246 mm2, and 2.405 / 0.246 is about 9.8.
    EXPECT_EQ(warnings[2].rfind("E is in path millimetres (FilamentDiameter is 0): with 1.75 mm filament that is "
                                "about 9.8 times the plastic of a 0.7 x 0.4 mm line",
                                0),
              0u)
        << warnings[2];
    EXPECT_NE(warnings[2].find("marlin-pla-1.75"), std::string::npos) << warnings[2];

    // The line named is the job's first extruding move, and the warnings are
    // the job's own as the library reads it.
    std::string job = ReadFileBytes(dir.file("job.gcode"));
    std::vector<std::string> jobLines = Lines(job);
    ASSERT_GT(jobLines.size(), 17u);
    EXPECT_EQ(jobLines[16], "G1 Y29.65 E19.3 F2300");
    std::vector<std::string> read = WarningsBeforePrinting(job, PrintExpectation());
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(warnings[0], read[0]);
    EXPECT_EQ(warnings[1], read[1]);
}

TEST(ConvertWarnings, ScriptConversionsWarnToo) {
    TempDir dir;
    ASSERT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {10, 10, 2})));
    // The script names no output file and the test looks for none. The model differs from the cube
    // above, so only the openings of the warnings are compared, without a line number.
    WriteFileBytes(dir.file("convert.lua"), "base:ReadStl('box.stl')\nbase:ConvertToGCode()");
    CliResult result = RunCli("script convert.lua", dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> warnings = WarningLines(result.err);
    ASSERT_EQ(warnings.size(), 3u) << result.err;
    EXPECT_EQ(warnings[0].rfind("Line ", 0), 0u) << warnings[0];
    EXPECT_EQ(warnings[1].rfind("The first layer is at Z 0 ", 0), 0u) << warnings[1];
    EXPECT_EQ(warnings[2].rfind("E is in path millimetres", 0), 0u) << warnings[2];
}

// The settings the warnings name, set: nothing left to say.
TEST(ConvertWarnings, SettingsForATodaysPrinterGetNone) {
    TempDir dir;
    // Each setting answers one warning: M109 waits for the heat before anything extrudes, the
    // filament diameter gives E its unit, and the last lifts the first layer off Z 0. The line
    // ends are written as &#10; because an XML parser turns a plain line feed inside an attribute
    // into a space.
    WriteFileBytes(dir.file("vexilo.xml"),
                   "<?xml version=\"1.0\"?>\n<root>\n\t<ProcessController "
                   "GCodeStartText=\"G21&#10;G90&#10;M82&#10;M104 S200&#10;G28&#10;G92 E0&#10;M109 S200&#10;\" "
                   "FilamentDiameter=\"1.75\" FirstLayerAtLayerHeight=\"1\"/>\n</root>\n");
    CliResult result = RunCli("convert -o job.gcode " + ShellQuote(Example("cube-20mm.stl")), dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find(kWarning), std::string::npos) << result.err;
    // The start text must come out with real line feeds, as the very first bytes of the job.
    EXPECT_EQ(ReadFileBytes(dir.file("job.gcode")).rfind("G21\nG90\nM82\nM104 S200\n", 0), 0u);
}

}  // namespace
