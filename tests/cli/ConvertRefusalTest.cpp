// vexilo-cli convert refuses what cannot be printed, and says why: a model
// beyond the build volume, settings a hand-edited file made unusable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/CliRunner.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

// The attributes go into the XML as given, so the caller writes name="value" pairs already
// escaped. The stream is a temporary that closes at the end of the statement, so the file is
// complete before the command runs.
void WriteSettings(const std::string& folder, const std::string& attributes) {
    std::ofstream(folder + "/vexilo.xml") << "<?xml version=\"1.0\" ?>\n<root>\n\t<ProcessController " << attributes
                                          << " />\n</root>\n";
}

TEST(ConvertRefusal, AModelBeyondTheBuildVolumeIsRefusedWithExitOne) {
    TempDir dir;
    ASSERT_TRUE(WriteStlBinary(dir.file("huge.stl"), MakeBox({0, 0, 0}, {1000, 20, 20})));
    CliResult run = RunCli("convert " + ShellQuote(dir.file("huge.stl")), dir.path());
    EXPECT_EQ(run.exitCode, 1);
    // The box ends at 1000 in its own coordinates, yet the project is told to reach 1010: the
    // check looks at the model as placed, and 1010 - 200 = 810 mm lie outside.
    EXPECT_NE(run.err.find("vexilo-cli: cannot convert: the project reaches X 1010 mm, 810 mm outside the build "
                           "volume's X 0 to 200 mm"),
              std::string::npos)
        << run.err;
    // Without -o the job takes the model's name with .gcode, so a refusal must leave no such file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("huge.gcode")));
}

TEST(ConvertRefusal, UnusableSettingsAreToldAndReplacedBeforeConverting) {
    TempDir dir;
    ASSERT_TRUE(WriteStlBinary(dir.file("cube.stl"), MakeBox({0, 0, 0}, {10, 10, 4})));
    // One value is no number, the other is below its range. RaftEnable is set so that the raft's
    // thickness has a part in the job.
    WriteSettings(dir.path(), "LayerThickness=\"thick\" RaftBaseThickness=\"-5\" RaftEnable=\"1\"");
    CliResult run = RunCli("convert " + ShellQuote(dir.file("cube.stl")), dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("vexilo-cli: ./vexilo.xml: LayerThickness \"thick\" is not a number; using 0.4 instead"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("vexilo-cli: ./vexilo.xml: RaftBaseThickness \"-5\" is outside 0.1 to 3; using 0.1 instead"),
              std::string::npos)
        << run.err;
    std::ifstream gcode(dir.file("cube.gcode"));
    std::string text((std::istreambuf_iterator<char>(gcode)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Z0.4"), std::string::npos);
    EXPECT_EQ(text.find("Z-"), std::string::npos);
}

}  // namespace
