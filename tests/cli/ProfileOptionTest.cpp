/*
 * Checks how a named printer profile is found, loaded and applied, by running vexilo-cli and
 * comparing its exit code, its messages and the files it writes. The fixture gives each test its
 * own working folder with a box model in it, and clears the variable that names an extra profile
 * folder. Expected G-code beginnings are read from the shipped profiles themselves, so an edited
 * start text needs no change here. Tests that guard against settings leaking in put a deliberately
 * different vexilo.xml into the working folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"
#include "support/firmware/FirmwareSimulator.h"

// vexilo-cli profiles, and --profile for convert, print and script.
namespace {

const std::string kShipped = std::string(VEXILO_SOURCE_DIR) + "/profiles";

// A settings file that differs from the profile in what a conversion and a
// print read, so that reading it would show in the result.
const char* const kOtherSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<root>\n"
    "\t<ProcessController LayerThickness=\"0.3\" GCodeStartText=\"; from vexilo.xml&#10;\" "
    "UseIncrementalEcode=\"1\" m_iSerialSpeed=\"57600\" FileLogginEnabled=\"0\" />\n</root>\n";

// googletest builds a new fixture for each test, so files written by one test are not seen by the
// next. The environment is shared by the whole process, though, which is why it is cleared both
// before and after.
class ProfileOptionTest : public testing::Test {
protected:
    ProfileOptionTest() {
        // A value inherited from the shell that started the tests would add profiles these tests
        // do not expect.
        unsetenv("VEXILO_PROFILES");
        // EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {10, 10, 4})));
    }
    // Runs even when an ASSERT ends a test early, so a folder set there does not carry over to
    // later tests.
    ~ProfileOptionTest() override { unsetenv("VEXILO_PROFILES"); }

    // The start text as it stands in the profile's XML, up to the closing quote. Entities are not
    // decoded, so the result can be compared with G-code only while the shipped start texts
    // contain none.
    std::string StartText(const std::string& profile) {
        std::string file = ReadFileBytes(kShipped + "/" + profile + ".xml");
        // 16 is the length of GCodeStartText=" with its opening quote, so start is the first
        // character of the value.
        size_t start = file.find("GCodeStartText=\"") + 16;
        return file.substr(start, file.find('"', start) - start);
    }

    // The working folder of the commands. As a member it exists before the constructor body, which
    // writes box.stl into it.
    TempDir dir;
};

TEST_F(ProfileOptionTest, ProfilesListsTheNamesOnePerLine) {
    CliResult result = RunCli("profiles", dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    for (const char* name : {"marlin-petg-1.75\n", "marlin-pla-1.75\n", "marlin-pla-2.85\n"})
        EXPECT_NE(result.out.find(name), std::string::npos) << result.out;
    // Both names were found by the loop above, so two real positions are compared; petg comes
    // before pla because e sorts before l.
    EXPECT_LT(result.out.find("marlin-petg-1.75\n"), result.out.find("marlin-pla-1.75\n"));  // sorted
    // The command takes no arguments; an extra one is a usage error, status 2.
    EXPECT_EQ(RunCli("profiles extra", dir.path()).exitCode, 2);
}

TEST_F(ProfileOptionTest, TheEnvironmentsFolderIsListedToo) {
    // A folder apart from the working folder, so the profile can be found only through the
    // variable.
    TempDir folder;
    WriteFileBytes(folder.file("my-printer.xml"), "<?xml version=\"1.0\" ?>\n<root><ProcessController /></root>\n");
    setenv("VEXILO_PROFILES", folder.path().c_str(), 1);
    CliResult result = RunCli("profiles", dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("my-printer\n"), std::string::npos) << result.out;
    // The folder adds to the shipped profiles and does not replace them.
    EXPECT_NE(result.out.find("marlin-pla-1.75\n"), std::string::npos) << result.out;
}

// What was loaded before makes no difference: ./vexilo.xml is not read.
TEST_F(ProfileOptionTest, ConvertWithAProfileIgnoresTheSettingsFile) {
    // The reference run: no vexilo.xml exists in the folder yet, so this output cannot depend on
    // one.
    CliResult bare = RunCli("convert --profile marlin-pla-1.75 -o bare.gcode box.stl", dir.path());
    ASSERT_EQ(bare.exitCode, 0) << bare.err;
    std::string expected = ReadFileBytes(dir.file("bare.gcode"));
    // rfind with position 0 can match only at the very beginning, so this means "starts with". The
    // tests below use the same form.
    EXPECT_EQ(expected.rfind(StartText("marlin-pla-1.75"), 0), 0u) << expected.substr(0, 300);
    EXPECT_NE(expected.find("\nM84"), std::string::npos);

    // One file is readable but different, the other is not XML at all. If the first were read the
    // G-code would change; if the second were read there would be a complaint naming vexilo.xml.
    for (const std::string& settings : {std::string(kOtherSettings), std::string("damaged \xff")}) {
        WriteFileBytes(dir.file("vexilo.xml"), settings);
        CliResult result = RunCli("convert -o box.gcode --profile marlin-pla-1.75 box.stl", dir.path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err.find("vexilo.xml"), std::string::npos) << result.err;
        EXPECT_EQ(ReadFileBytes(dir.file("box.gcode")), expected);
    }
    // Without the option the settings file still counts.
    CliResult plain = RunCli("convert -o plain.gcode box.stl", dir.path());
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(ReadFileBytes(dir.file("plain.gcode")), expected);
}

TEST_F(ProfileOptionTest, EachProfileMakesItsOwnGCode) {
    // Empty at first, so the first output only has to be non-empty; each later one is compared
    // with the output just before it.
    std::string previous;
    for (const char* profile : {"marlin-pla-1.75", "marlin-pla-2.85", "marlin-petg-1.75"}) {
        SCOPED_TRACE(profile);
        CliResult result = RunCli(std::string("convert --profile ") + profile + " -o out.gcode box.stl", dir.path());
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::string gcode = ReadFileBytes(dir.file("out.gcode"));
        EXPECT_EQ(gcode.rfind(StartText(profile), 0), 0u);
        EXPECT_NE(gcode, previous);
        previous = gcode;
    }
}

// One command line that must fail, with the status and message it must give.
struct Refusal {
    const char* arguments;
    int status;
    const char* err;  // the whole of standard error; empty: only its start is the usage
};

TEST_F(ProfileOptionTest, UnknownProfilesAndBadOptionsAreRefused) {
    // The script and the job exist, as box.stl does, so no refusal here can come from a missing
    // input file.
    WriteFileBytes(dir.file("s.lua"), "base:AddText('G28\\n')");
    WriteFileBytes(dir.file("job.gcode"), "G28\n");
    // The cases with a message name a profile that does not exist; the others misuse the option
    // and get the usage text. The name with ../profiles/ would reach a real shipped file if it
    // were simply joined to the profile folder, yet it must be refused as a name. In "convert
    // --profile box.stl" the model stands where the profile name belongs, so no model is left.
    const Refusal cases[] = {
        {"convert --profile nope box.stl", 2,
         "vexilo-cli: no printer profile nope (vexilo-cli profiles lists them)\n"},
        {"convert --profile ../profiles/marlin-pla-1.75 box.stl", 2,
         "vexilo-cli: no printer profile ../profiles/marlin-pla-1.75 (vexilo-cli profiles lists them)\n"},
        {"script --profile nope s.lua", 2, "vexilo-cli: no printer profile nope (vexilo-cli profiles lists them)\n"},
        {"print job.gcode --port /dev/null --profile nope", 2,
         "vexilo-cli: no printer profile nope (vexilo-cli profiles lists them)\n"},
        {"convert --profile box.stl", 2, ""},
        {"convert box.stl --profile", 2, ""},
        {"convert --profile '' box.stl", 2, ""},
        {"convert --profile marlin-pla-1.75 --profile marlin-pla-2.85 box.stl", 2, ""},
        {"script s.lua --profile", 2, ""},
        {"print job.gcode --port /dev/null --profile", 2, ""},
    };
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.arguments);
        CliResult result = RunCli(refusal.arguments, dir.path());
        EXPECT_EQ(result.exitCode, refusal.status);
        // An empty err selects the usage check, since the full usage text is not repeated here.
        if (*refusal.err)
            EXPECT_EQ(result.err, refusal.err);
        else
            EXPECT_EQ(result.err.rfind("usage: vexilo-cli ", 0), 0u) << result.err;
        // Either way the user is told how to go on: by the command that lists the profiles, or by
        // the option's form in the usage text.
        EXPECT_NE(result.err.find(*refusal.err ? "vexilo-cli profiles" : "[--profile NAME]"), std::string::npos);
    }
    // Without -o the output is named after the input, so these are the files a conversion would
    // have left.
    EXPECT_FALSE(std::ifstream(dir.file("box.gcode")).good());
    EXPECT_FALSE(std::ifstream(dir.file("s.gcode")).good());
}

TEST_F(ProfileOptionTest, ADamagedProfileIsToldAndNothingIsConverted) {
    TempDir folder;
    // Neither root nor ProcessController is closed, so the profile is found but cannot be parsed.
    WriteFileBytes(folder.file("broken.xml"), "<?xml version=\"1.0\" ?>\n<root>\n\t<ProcessController LayerThickness=\"0.3\">\n");
    WriteFileBytes(folder.file("thick.xml"),
                   "<?xml version=\"1.0\" ?>\n<root>\n\t<ProcessController LayerThickness=\"9\" />\n</root>\n");
    setenv("VEXILO_PROFILES", folder.path().c_str(), 1);
    CliResult broken = RunCli("convert --profile broken box.stl", dir.path());
    // Status 1, not the 2 of an unknown name: the command line was right, but the file could not
    // be loaded.
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_EQ(broken.err, "vexilo-cli: printer profile broken not loaded: " + folder.file("broken.xml") +
                              ": an element lacks its end tag\n");
    // Has to be checked before the next run, which converts the same model without -o and
    // succeeds.
    EXPECT_FALSE(std::ifstream(dir.file("box.gcode")).good());
    // A value outside its range is repaired and told, as in the settings file.
    CliResult thick = RunCli("convert --profile thick box.stl", dir.path());
    EXPECT_EQ(thick.exitCode, 0) << thick.err;
    // Only the beginning of the warning is compared; what follows "is outside" is left open.
    EXPECT_EQ(thick.err.rfind("vexilo-cli: " + folder.file("thick.xml") + ": LayerThickness \"9\" is outside", 0), 0u)
        << thick.err;
}

TEST_F(ProfileOptionTest, ScriptWithAProfileConvertsWithIt) {
    // This file stays in place for both runs below, so neither may take its layer thickness or
    // start text from it.
    WriteFileBytes(dir.file("vexilo.xml"), kOtherSettings);
    WriteFileBytes(dir.file("convert.lua"), "base:ReadStl('box.stl')\nbase:ConvertToGCode()");
    CliResult result = RunCli("script convert.lua --profile marlin-petg-1.75", dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The script names no output file; the G-code is named after the script, convert.lua giving
    // convert.gcode.
    std::string gcode = ReadFileBytes(dir.file("convert.gcode"));
    EXPECT_EQ(gcode.rfind(StartText("marlin-petg-1.75"), 0), 0u) << gcode.substr(0, 300);
    CliResult converted = RunCli("convert --profile marlin-petg-1.75 -o direct.gcode box.stl", dir.path());
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    // Script and command must agree to the byte, which shows the profile's other settings reach
    // the script too, not just the start text.
    EXPECT_EQ(gcode, ReadFileBytes(dir.file("direct.gcode")));
}

// The profile replaces ./vexilo.xml for a print too; the port and the speed
// are the command line's, and the rest what the defaults say.
TEST_F(ProfileOptionTest, PrintWithAProfileTakesThePortAndSpeedFromTheCommandLine) {
    WriteFileBytes(dir.file("vexilo.xml"), kOtherSettings);
    FirmwareSimulator::Options options;
    options.greeting = true;
    FirmwareSimulator firmware(options);
    WriteFileBytes(dir.file("job.gcode"), "G28\nG1 X10 F1500\nM84\n");
    CliResult result = RunCli("print job.gcode --profile marlin-pla-1.75 --port " + ShellQuote(firmware.SlavePath()) +
                                  " --baud 115200", dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // 115200 is from the command line; 57600 here would mean that vexilo.xml had been read.
    EXPECT_NE(result.out.find(" at speed 115200"), std::string::npos) << result.out;
    EXPECT_TRUE(std::ifstream(dir.file("Vexilo.log")).good()) << "logging is on by default; vexilo.xml turns it off";
    std::vector<std::string> sent;
    // Lines accepted with a negative number are not part of the job, so they are left out before
    // comparing.
    for (const AcceptedLine& line : firmware.Accepted())
        if (line.number >= 0) sent.push_back(line.text);
    EXPECT_EQ(sent, (std::vector<std::string>{"G28", "G1 X10 F1500", "M84"}));

    // A second print to the same simulator, now without --baud. The job lines were collected
    // above, before this run could add to them.
    CliResult noBaud = RunCli("print job.gcode --port " + ShellQuote(firmware.SlavePath()) +
                                  " --profile marlin-pla-1.75", dir.path());
    ASSERT_EQ(noBaud.exitCode, 0) << noBaud.err;
    EXPECT_NE(noBaud.out.find(" at speed 19200"), std::string::npos) << "the default, not vexilo.xml's 57600";
}

}  // namespace
