/*
 * Checks printer profiles: XML files of conversion settings that are found by name and applied to
 * a ProcessController. One group of tests loads the profiles in the source tree and examines their
 * values, their start and end G-code and their set of keys. The other writes its own files to a
 * temporary folder named by VEXILO_PROFILES, to test search order, partial files, repaired values,
 * refused names and damaged files. A load that fails must explain itself in profileProblem and
 * leave the settings as they were, while repaired values are listed in loadProblems.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "settings/ProcessController.h"
#include "settings/Profiles.h"
#include "settings/SettingsFileKeys.h"
#include "support/TempDir.h"
#include "xml/XmlAttribute.h"
#include "xml/XmlDocument.h"

namespace {

const std::string kShippedFolder = std::string(VEXILO_SOURCE_DIR) + "/profiles";
const double kPi = 3.14159265358979;

// The profiles the repository ships, whatever the environment names.
class ProfilesTest : public testing::Test {
protected:
    // Cleared before and after each test, so neither the caller's environment nor an earlier test
    // decides which folder is searched.
    ProfilesTest() { unsetenv("VEXILO_PROFILES"); }
    ~ProfilesTest() override { unsetenv("VEXILO_PROFILES"); }
};

// A folder of hand-made profiles searched first.
class ProfileFolderTest : public ProfilesTest {
protected:
    // The base constructor has already cleared the variable, and folder is built before this body
    // runs, so its path is ready. The base destructor clears the variable again.
    ProfileFolderTest() { setenv("VEXILO_PROFILES", folder.path().c_str(), 1); }
    TempDir folder;
};

// Puts the attributes on the one settings element of an otherwise valid file, so a test varies
// nothing but the settings. Quotes within the attributes must already be in place.
std::string ProfileFile(const std::string& attributes) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!-- a test profile -->\n<root>\n"
           "\t<ProcessController " + attributes + " />\n</root>\n";
}

struct GCodeLine {
    std::string command;  // without its comment and the blanks around it
    std::string comment;
    // The whole line with its comment, without the line end.
    size_t length = 0;
};

// Splits at the first semicolon: "G28 ; home" gives the command "G28", the comment " home" and the
// length 10. Empty lines are skipped, but a line with only a comment stays, with an empty command.
std::vector<GCodeLine> Lines(const std::string& text) {
    std::vector<GCodeLine> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        GCodeLine parsed;
        parsed.length = line.size();
        size_t semicolon = line.find(';');
        // Without a semicolon the position is npos, and substr then takes the whole line.
        parsed.command = line.substr(0, semicolon);
        while (!parsed.command.empty() && parsed.command.back() == ' ') parsed.command.pop_back();
        if (semicolon != std::string::npos) parsed.comment = line.substr(semicolon + 1);
        lines.push_back(parsed);
    }
    return lines;
}

// Leaves out lines that are only comments, so the tests can compare the sequence of commands
// alone.
std::vector<std::string> Commands(const std::string& text) {
    std::vector<std::string> commands;
    for (const GCodeLine& line : Lines(text))
        if (!line.command.empty()) commands.push_back(line.command);
    return commands;
}

// Finds a parameter by the blank in front of its letter, so the command word at the start is not
// matched: for "G1 Z2 F300" the letter F gives 300. An absent letter gives NAN, which the callers
// test with isnan because NAN equals nothing, not even itself.
double Word(const std::string& command, char letter) {
    size_t at = command.find(std::string(" ") + letter);
    return at == std::string::npos ? NAN : std::strtod(command.c_str() + at + 2, nullptr);
}

struct ShippedProfile {
    const char* name;
    float filament;
    float density;  // g/cm³
    float retractLength, retractSpeed;
    int fanLayer, fanSpeed;
    float maxSpeedXY;
    const char* nozzle;  // the S word of M104 and M109
    const char* bed;     // the S word of M140 and M190
    // A whole command with length and speed, compared as it stands with the first command of the
    // end code.
    const char* endRetract;
};

// The values that differ between the shipped profiles; what they share is written out in the
// tests. A change to one of these files needs the same change here.
const ShippedProfile kShipped[] = {
    {"marlin-pla-1.75", 1.75f, 1.24f, 0.8f, 2100, 2, 255, 2700, "200", "60", "G1 E-2 F2100"},
    {"marlin-pla-2.85", 2.85f, 1.24f, 0.6f, 1800, 2, 255, 2700, "200", "60", "G1 E-1.5 F1800"},
    {"marlin-petg-1.75", 1.75f, 1.27f, 1.0f, 1800, 3, 128, 2400, "240", "80", "G1 E-2 F1800"},
};

TEST_F(ProfilesTest, TheShippedProfilesAreListedAndFoundInTheSourceTree) {
    std::vector<std::string> names = ProfileNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const ShippedProfile& profile : kShipped) {
        SCOPED_TRACE(profile.name);
        // Listed exactly once, whatever other profiles the list holds.
        EXPECT_EQ(std::count(names.begin(), names.end(), profile.name), 1);
        EXPECT_EQ(ProfilePath(profile.name), kShippedFolder + "/" + profile.name + ".xml");
    }
}

TEST_F(ProfilesTest, EveryShippedProfileLoadsWithoutAProblemAndGivesItsValues) {
    for (const ShippedProfile& expected : kShipped) {
        SCOPED_TRACE(expected.name);
        ProcessController p;
        ASSERT_TRUE(p.LoadProfile(expected.name)) << p.profileProblem;
        // The message is evaluated only when the check fails, and then the list has a first
        // element.
        EXPECT_TRUE(p.loadProblems.empty()) << p.loadProblems.front();
        EXPECT_EQ(p.profileProblem, "");

        EXPECT_FLOAT_EQ(p.LayerThickness, 0.2f);
        EXPECT_TRUE(p.FirstLayerAtLayerHeight);
        EXPECT_FLOAT_EQ(p.ExtrudedMaterialWidth, 0.45f);
        EXPECT_FLOAT_EQ(p.FilamentDiameter, expected.filament);
        EXPECT_FLOAT_EQ(p.FilamentDensity, expected.density);
        EXPECT_FLOAT_EQ(p.PrintAcceleration, 3000);
        EXPECT_FLOAT_EQ(p.extrusionFactor, 1);
        EXPECT_FALSE(p.UseIncrementalEcode);  // relative E, as the start code's M83 says
        EXPECT_FALSE(p.Use3DGcode);
        EXPECT_EQ(p.PerimeterCount, 2);
        EXPECT_EQ(p.SolidTopLayers, 3);
        EXPECT_EQ(p.SolidBottomLayers, 3);
        // 20 % infill: the bead spacing w - h (1 - pi/4) over 0.2.
        EXPECT_NEAR(p.InfillDistance, (0.45 - 0.2 * (1 - kPi / 4)) / 0.2, 1e-4);
        EXPECT_FLOAT_EQ(p.InfillRotation, 45);
        EXPECT_FLOAT_EQ(p.InfillRotationPrLayer, 90);
        EXPECT_FALSE(p.EnableAcceleration);
        EXPECT_FLOAT_EQ(p.MinPrintSpeedXY, 1200);
        EXPECT_FLOAT_EQ(p.MaxPrintSpeedXY, expected.maxSpeedXY);
        EXPECT_FLOAT_EQ(p.MinPrintSpeedZ, 300);
        EXPECT_FLOAT_EQ(p.MaxPrintSpeedZ, 300);
        EXPECT_FLOAT_EQ(p.RetractLength, expected.retractLength);
        EXPECT_FLOAT_EQ(p.RetractSpeed, expected.retractSpeed);
        EXPECT_FLOAT_EQ(p.RetractMinTravel, 1.5f);
        EXPECT_EQ(p.FanLayer, expected.fanLayer);
        EXPECT_EQ(p.FanSpeed, expected.fanSpeed);
        EXPECT_FLOAT_EQ(p.m_fVolume.x, 220);
        EXPECT_FLOAT_EQ(p.m_fVolume.y, 220);
        EXPECT_FLOAT_EQ(p.m_fVolume.z, 250);
        EXPECT_FLOAT_EQ(p.PrintMargin.x, 10);
        EXPECT_FLOAT_EQ(p.PrintMargin.y, 10);
        EXPECT_FLOAT_EQ(p.PrintMargin.z, 0);
        EXPECT_FALSE(p.RaftEnable);
        EXPECT_FALSE(p.ShellOnly);
        EXPECT_EQ(p.ShellCount, 1);
        EXPECT_EQ(p.ShrinkQuality, 0);
        EXPECT_EQ(p.GCodeLayerText, "");
    }
}

TEST_F(ProfilesTest, StartCodeHeatsHomesWaitsAndPrimesOutsideThePrintArea) {
    for (const ShippedProfile& expected : kShipped) {
        SCOPED_TRACE(expected.name);
        ProcessController p;
        ASSERT_TRUE(p.LoadProfile(expected.name)) << p.profileProblem;
        std::vector<std::string> commands = Commands(p.GCodeStartText);
        const std::string bed = expected.bed, nozzle = expected.nozzle;
        // The order is the point. M140 and M104 start the heating without waiting, so bed and
        // nozzle warm up during homing; M190 and M109 then wait for both. M83 makes E relative,
        // and G92 E0 zeroes the extruder before the prime line.
        const std::vector<std::string> setUp = {"G90", "M83", "M140 S" + bed, "M104 S" + nozzle, "G28",
                                                "M190 S" + bed, "M109 S" + nozzle, "G92 E0"};
        // Guards the iterator arithmetic below, which would run past the end of a shorter list,
        // and asks for at least four more commands to position, prime and lift.
        ASSERT_GE(commands.size(), setUp.size() + 4);
        EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + setUp.size()), setUp);

        // The prime line: along the front edge, in front of the margin, low,
        // with the filament of a bead a 0.4 mm nozzle can lay; then up.
        std::vector<std::string> prime(commands.begin() + setUp.size(), commands.end());
        // The prime line is the first command after the set-up with an E word. The search starts
        // behind the set-up, so G92 E0 is not taken for it.
        auto primeLine = std::find_if(prime.begin(), prime.end(),
                                      [](const std::string& c) { return !std::isnan(Word(c, 'E')); });
        ASSERT_NE(primeLine, prime.end());
        // At least one move must come first, or the starting point would be unknown.
        ASSERT_NE(primeLine, prime.begin());
        double z = NAN, x = NAN, y = NAN;
        // Follows the moves up to the prime line, the last word of each axis winning, to get the
        // point where it starts. An axis that is never set stays NAN, and the checks below then
        // fail.
        for (auto c = prime.begin(); c != primeLine; ++c) {
            if (!std::isnan(Word(*c, 'Z'))) z = Word(*c, 'Z');
            if (!std::isnan(Word(*c, 'X'))) x = Word(*c, 'X');
            if (!std::isnan(Word(*c, 'Y'))) y = Word(*c, 'Y');
        }
        EXPECT_DOUBLE_EQ(z, 0.3);
        EXPECT_DOUBLE_EQ(y, 5);
        EXPECT_LT(y, p.PrintMargin.y);
        EXPECT_TRUE(std::isnan(Word(*primeLine, 'Y'))) << "the prime line runs along X: " << *primeLine;
        double length = std::fabs(Word(*primeLine, 'X') - x);
        EXPECT_GE(length, 50);
        EXPECT_LE(Word(*primeLine, 'X'), p.m_fVolume.x);
        double filamentArea = kPi * expected.filament * expected.filament / 4;
        // E is relative, so the word is the whole length of filament fed. Its volume spread over
        // the line gives the cross-section of the bead; divided by the height of 0.3, plus 0.3 *
        // (1 - pi/4) = 0.064 for the rounded sides, that gives the width. As an example, 5 mm of
        // 1.75 mm filament (2.405 mm²) over 60 mm gives 0.668 + 0.064, about 0.73 mm.
        double beadWidth = Word(*primeLine, 'E') * filamentArea / length / 0.3 + 0.3 * (1 - kPi / 4);
        EXPECT_GE(beadWidth, 0.4) << *primeLine;
        EXPECT_LE(beadWidth, 0.8) << *primeLine;
        // The nozzle must end up clear of the bed before the print begins.
        EXPECT_EQ(commands.back(), "G1 Z2 F300");
    }
}

TEST_F(ProfilesTest, EndCodeRetractsLiftsAndSwitchesEverythingOff) {
    for (const ShippedProfile& expected : kShipped) {
        SCOPED_TRACE(expected.name);
        ProcessController p;
        ASSERT_TRUE(p.LoadProfile(expected.name)) << p.profileProblem;
        // G91 makes Z10 a lift of 10 mm from whatever height the print reached; as an absolute
        // move it could drive the nozzle down into a tall part. G90 restores absolute moves before
        // the heaters, the fan and the motors are switched off.
        const std::vector<std::string> end = {expected.endRetract, "G91", "G1 Z10 F300", "G90",
                                              "M104 S0", "M140 S0", "M107", "M84"};
        EXPECT_EQ(Commands(p.GCodeEndText), end);
    }
}

// The firmware takes commands of at most 96 bytes; every line says what it
// does.
TEST_F(ProfilesTest, EveryGCodeLineIsShortAndExplained) {
    for (const ShippedProfile& expected : kShipped) {
        SCOPED_TRACE(expected.name);
        ProcessController p;
        ASSERT_TRUE(p.LoadProfile(expected.name)) << p.profileProblem;
        for (const std::string& text : {p.GCodeStartText, p.GCodeEndText})
            for (const GCodeLine& line : Lines(text)) {
                // The length includes the comment, so the command by itself is shorter still and
                // stays well under the firmware's limit.
                EXPECT_LT(line.length, 80u) << line.command;
                // The blank after the semicolon counts too, so more than three characters means at
                // least a short word.
                EXPECT_GT(line.comment.size(), 3u) << "no comment: " << line.command;
            }
    }
}

// Profile keys must be a subset of the settings file's keys. The two lists below sample both sides
// of the line: what shapes the print belongs to a profile, while the serial port, custom buttons,
// display options and notes belong to the user's own settings. A new setting has to be put on one
// side or the other.
TEST_F(ProfilesTest, ProfileKeysAreTheConversionsKeysOfTheSettingsFile) {
    std::vector<std::string> all = SettingsFileReadKeys();
    std::vector<std::string> keys = ProfileKeys();
    auto holds = [](const std::vector<std::string>& list, const std::string& key) {
        return std::find(list.begin(), list.end(), key) != list.end();
    };
    for (const std::string& key : keys) EXPECT_TRUE(holds(all, key)) << key;
    for (const char* key : {"LayerThickness", "GCodeStartText", "GCodeLayerText", "GCodeEndText", "RaftEnable",
                            "RaftBaseThickness", "UseIncrementalEcode", "FilamentDiameter", "RetractLength", "FanSpeed",
                            "m_fVolume.x", "PrintMargin.z", "ShrinkNice", "ApronEnable"})
        EXPECT_TRUE(holds(keys, key)) << key;
    for (const char* key : {"m_sPortName", "m_iSerialSpeed", "m_iMaxLineLength", "CustomButton1Text",
                            "CustomButton20Label", "Notes", "PolygonHue", "GCodeMoveVal", "DisplayGCode",
                            "DrawLineNumbers", "CuttingPlaneValue", "GCodeDrawStart", "FileLogginEnabled",
                            "TempUpdateSpeed", "ShrinkFast", "PolygonOpasity"})
        EXPECT_FALSE(holds(keys, key)) << key;
}

// Every profile file of the repository, also one added later: all of the
// conversion's keys, nothing else, and a comment saying what it is for.
TEST_F(ProfilesTest, EveryProfileFileHoldsEveryConversionKeyAndNoOther) {
    std::vector<std::string> keys = ProfileKeys();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kShippedFolder)) {
        std::string path = entry.path().string();
        if (entry.path().extension() != ".xml") continue;
        SCOPED_TRACE(path);
        ++files;
        // The file is read as plain XML, not through LoadProfile, because a load would not show
        // that a key is missing: the setting would just keep its earlier value.
        XmlDocument document = XmlDocument::Open(path);
        ASSERT_EQ(document.Status(), XmlReadStatus::Ok);
        const XmlNode* element = document.Root()->FindChild("ProcessController");
        ASSERT_NE(element, nullptr);
        // Checked in both directions: here each key must be present, and the next loop rejects
        // attributes that are not keys.
        for (const std::string& key : keys) EXPECT_NE(element->FindAttribute(key), nullptr) << "lacks " << key;
        for (const auto& attribute : element->attributes)
            EXPECT_NE(std::find(keys.begin(), keys.end(), attribute->Name()), keys.end())
                << "holds " << attribute->Name() << ", which is no conversion key";
        std::string text = ReadFileBytes(path);
        size_t comment = text.find("<!--");
        // A file without a comment gives npos, the largest value, so this check fails as it
        // should.
        EXPECT_LT(comment, text.find("<root>"));
        // The stem drops only the last extension, so "marlin-pla-1.75.xml" gives
        // "marlin-pla-1.75". The search starts at the comment.
        EXPECT_NE(text.find(entry.path().stem().string(), comment), std::string::npos) << "the comment names it";
        EXPECT_TRUE(IsProfileName(entry.path().stem().string()));
    }
    // An empty folder would pass the loop without checking anything. A minimum rather than an
    // exact count leaves room for new profiles.
    EXPECT_GE(files, 3);
}

TEST_F(ProfileFolderTest, AProfileAppliesOnlyTheKeysItHolds) {
    // Two keys only. The values set below differ from what a fresh object holds, so a load that
    // reset the absent keys would show.
    WriteFileBytes(folder.file("partial.xml"), ProfileFile("LayerThickness=\"0.25\" FanSpeed=\"100\""));
    ProcessController p;
    p.ExtrudedMaterialWidth = 0.6f;
    p.GCodeStartText = "; mine";
    p.m_sPortName = "/dev/ttyACM0";
    ASSERT_TRUE(p.LoadProfile("partial")) << p.profileProblem;
    EXPECT_TRUE(p.loadProblems.empty());
    EXPECT_FLOAT_EQ(p.LayerThickness, 0.25f);
    EXPECT_EQ(p.FanSpeed, 100);
    EXPECT_FLOAT_EQ(p.ExtrudedMaterialWidth, 0.6f);
    EXPECT_EQ(p.GCodeStartText, "; mine");
    EXPECT_EQ(p.m_sPortName, "/dev/ttyACM0");
    // The changed bead width does not lead to a new infill distance either.
    EXPECT_FLOAT_EQ(p.InfillDistance, 2);  // the default, untouched
}

TEST_F(ProfileFolderTest, TheFolderInTheEnvironmentComesFirstAndIsListed) {
    // Has the name of a shipped profile but a layer of 0.3 instead of 0.2, so the value loaded at
    // the end tells which file was used.
    WriteFileBytes(folder.file("marlin-pla-1.75.xml"), ProfileFile("LayerThickness=\"0.3\""));
    WriteFileBytes(folder.file("my-printer_2.xml"), ProfileFile("LayerThickness=\"0.15\""));
    WriteFileBytes(folder.file("notes.txt"), "not a profile");
    WriteFileBytes(folder.file(".hidden.xml"), ProfileFile(""));
    // A folder with the right extension must be neither listed nor found.
    ASSERT_EQ(::mkdir(folder.file("folder.xml").c_str(), 0700), 0);
    std::vector<std::string> names = ProfileNames();
    // The name exists in both folders but must be listed once.
    EXPECT_EQ(std::count(names.begin(), names.end(), "marlin-pla-1.75"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "my-printer_2"), 1);
    for (const char* absent : {"notes", ".hidden", "folder", "notes.txt"})
        EXPECT_EQ(std::count(names.begin(), names.end(), absent), 0) << absent;
    EXPECT_EQ(ProfilePath("marlin-pla-1.75"), folder.file("marlin-pla-1.75.xml"));
    EXPECT_EQ(ProfilePath("folder"), "");
    ProcessController p;
    ASSERT_TRUE(p.LoadProfile("marlin-pla-1.75")) << p.profileProblem;
    EXPECT_FLOAT_EQ(p.LayerThickness, 0.3f);
}

TEST_F(ProfileFolderTest, ValuesOutsideTheirRangeAreRepairedAndToldWithTheProfilesFile) {
    // One value out of range, one that is not a number and one good one. Only the first two may be
    // reported, hence two problems below.
    WriteFileBytes(folder.file("wild.xml"), ProfileFile("LayerThickness=\"9\" FanSpeed=\"fast\" PerimeterCount=\"3\""));
    ProcessController p;
    ASSERT_TRUE(p.LoadProfile("wild")) << p.profileProblem;
    // A number beyond the range is moved to the nearest limit, here from 9 to 3, and does not fall
    // back to the default.
    EXPECT_FLOAT_EQ(p.LayerThickness, 3);
    EXPECT_EQ(p.FanSpeed, 255);  // not a number: the default
    EXPECT_EQ(p.PerimeterCount, 3);
    // Must stop the test when it fails, because loadProblems[0] is read further down.
    ASSERT_EQ(p.loadProblems.size(), 2u);
    // The path in front tells the user which file to mend.
    for (const std::string& problem : p.loadProblems)
        EXPECT_EQ(problem.rfind(folder.file("wild.xml") + ": ", 0), 0u) << problem;
    EXPECT_NE(p.loadProblems[0].find("LayerThickness \"9\" is outside 0.1 to 3"), std::string::npos);
}

// Names that could reach another file are no profile names at all.
TEST_F(ProfileFolderTest, NamesOutsideTheProfileFoldersAreRefused) {
    // This file really exists, so "./inner", "inner/" and "inner.xml" are refused for their form
    // and not because nothing is there.
    WriteFileBytes(folder.file("inner.xml"), ProfileFile("LayerThickness=\"0.3\""));
    const std::string shipped = kShippedFolder + "/marlin-pla-1.75";
    // Besides paths, this covers a dot or hyphen at the start, blanks, a double dot inside, a line
    // feed and the extension itself. A single dot is no ground for refusal, as "marlin-pla-1.75"
    // shows.
    const std::vector<std::string> names = {"", "../profiles/marlin-pla-1.75", "./inner", "inner/", "/etc/passwd",
                                            "..", ".inner", "-inner", "in ner", "in..ner", "inner\n", "inner.xml",
                                            shipped};
    for (const std::string& name : names) {
        SCOPED_TRACE("\"" + name + "\"");
        EXPECT_EQ(ProfilePath(name), "");
        ProcessController p;
        EXPECT_FALSE(p.LoadProfile(name));
        EXPECT_FALSE(p.profileProblem.empty());
        // The default, so the refused load changed nothing.
        EXPECT_FLOAT_EQ(p.LayerThickness, 0.4f);
    }
    ProcessController p;
    // A well-formed name without a file gets a different message from a name that is not allowed.
    EXPECT_FALSE(p.LoadProfile("no-such-profile"));
    EXPECT_EQ(p.profileProblem, "no printer profile no-such-profile");
    EXPECT_FALSE(p.LoadProfile("../x"));
    EXPECT_EQ(p.profileProblem, "\"../x\" is not a printer profile name");
}

struct BadFile {
    const char* what;
    std::string content;  // empty: no file
    // A part of the expected message; the path is checked separately.
    const char* told;
};

TEST_F(ProfileFolderTest, AMissingOrDamagedProfileIsRefusedAndChangesNothing) {
    // The damaged XML files carry a LayerThickness of 0.3, so a reader that applied values before
    // finding the damage would be caught.
    const BadFile cases[] = {
        {"missing", "", "No such file or directory"},
        {"not XML", "LayerThickness=0.3\n", "holds no XML declaration or element"},
        {"unbalanced", "<?xml version=\"1.0\" ?>\n<root>\n\t<ProcessController LayerThickness=\"0.3\">\n",
         "an element lacks its end tag"},
        {"not UTF-8", ProfileFile("LayerThickness=\"0.3\" GCodeStartText=\"\xff\""), "UTF-8"},
        {"no settings element", "<?xml version=\"1.0\" ?>\n<root>\n\t<Other LayerThickness=\"0.3\" />\n</root>\n",
         "holds no ProcessController element"},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.what);
        std::string path = folder.file("bad.xml");
        // Removes the file of the previous case, so each case starts without one.
        std::remove(path.c_str());
        if (!bad.content.empty()) WriteFileBytes(path, bad.content);
        ProcessController p;
        // Neither the default of 0.4 nor the 0.3 in the files, so both a reset and a partial load
        // would show.
        p.LayerThickness = 0.33f;
        p.loadProblems = {"from before"};
        // Takes a path directly, so the missing file can be tested too; a lookup by name would
        // stop before opening it.
        EXPECT_FALSE(p.ApplySettingsFile(path));
        EXPECT_NE(p.profileProblem.find(path), std::string::npos) << p.profileProblem;
        EXPECT_NE(p.profileProblem.find(bad.told), std::string::npos) << p.profileProblem;
        EXPECT_FLOAT_EQ(p.LayerThickness, 0.33f);
        // Repeats the check by name, which needs a file to find. A name without a file is covered
        // by the test before.
        if (!bad.content.empty()) {
            EXPECT_FALSE(p.LoadProfile("bad"));
            EXPECT_FLOAT_EQ(p.LayerThickness, 0.33f);
        }
    }
}

}  // namespace
