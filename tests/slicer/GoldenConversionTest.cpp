#include <gtest/gtest.h>

#include <string>

#include "geometry/STLModel.h"
#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "support/TempDir.h"

// The first-run defaults, and a settings file saved before the settings for
// a today's printer existed, convert a 10 mm cube into the same G-code as the
// version before them, E words aside (those are written in another form
// now).  The stored texts were made by that version's vexilo-cli convert.
namespace {

const std::string kGolden = VEXILO_SOURCE_DIR "/tests/slicer/golden/";

// The text without its E words (" E" and the number after it).
std::string WithoutEWords(const std::string& text) {
    auto inNumber = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e'; };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && i + 2 < text.size() && text[i + 1] == 'E' && inNumber(text[i + 2])) {
            i += 2;
            while (i + 1 < text.size() && inNumber(text[i + 1])) ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// The first line where the texts differ, with both versions of it.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t line = 1, start = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            auto lineOf = [&](const std::string& t) { return t.substr(start, t.find('\n', start) - start); };
            return "line " + std::to_string(line) + ": \"" + lineOf(a) + "\" instead of \"" + lineOf(b) + "\"";
        }
        if (a[i] == '\n') ++line, start = i + 1;
    }
    return a.size() == b.size() ? "none" : "one text ends at line " + std::to_string(line);
}

// As vexilo-cli convert does it: the model file added to the project, the
// settings' own texts.
std::string ConvertedCube(const ProcessController& s) {
    STLModel model;
    EXPECT_TRUE(model.Read(kGolden + "cube10.stl"));
    Project project;
    project.rfo.AddModel(model, kGolden + "cube10.stl");
    project.UpdateProjectBounds();
    Converter converter;
    ConversionResult result = converter.ConvertToGCode(s, project, s.GCodeStartText, s.GCodeLayerText, s.GCodeEndText);
    EXPECT_TRUE(result.refusal.empty());
    return result.text;
}

TEST(GoldenConversion, DefaultsConvertAsBefore) {
    ProcessController s;
    std::string text = WithoutEWords(ConvertedCube(s));
    std::string golden = ReadFileBytes(kGolden + "cube10-defaults-without-e.gcode");
    ASSERT_FALSE(golden.empty());
    EXPECT_TRUE(text == golden) << FirstDifference(text, golden);
}

// ShellCount 2, EnableAcceleration 1 and RaftEnable 1, and none of the keys
// FilamentDiameter to FanSpeed.
TEST(GoldenConversion, StoredSettingsConvertAsBefore) {
    ProcessController s;
    s.settingsName = kGolden + "stored-settings";
    s.LoadSettings();
    EXPECT_TRUE(s.loadProblems.empty()) << s.loadProblems.front();
    ASSERT_EQ(s.ShellCount, 2);
    ASSERT_TRUE(s.EnableAcceleration);
    ASSERT_TRUE(s.RaftEnable);
    std::string text = WithoutEWords(ConvertedCube(s));
    std::string golden = ReadFileBytes(kGolden + "cube10-stored-settings-without-e.gcode");
    ASSERT_FALSE(golden.empty());
    EXPECT_TRUE(text == golden) << FirstDifference(text, golden);
}

// The comparison itself: E words go, everything else stays.
TEST(GoldenConversion, OnlyEWordsAreLeftOut) {
    EXPECT_EQ(WithoutEWords("G1 X1 Y2 E0.5 F2300\nG92 E0 ;E here\nG1 E-0.8 F2100\nG1 X1e-005 E1.5e-005\n"),
              "G1 X1 Y2 F2300\nG92 ;E here\nG1 F2100\nG1 X1e-005\n");
}

}  // namespace
