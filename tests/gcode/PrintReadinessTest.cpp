/*
 * Feeds whole G-code jobs to WarningsBeforePrinting and checks the warnings it returns for a cold
 * nozzle, a first layer on or below the bed, and a wrong amount of plastic. Most jobs join a start
 * text to a generated square whose E per side is a multiple of the matching amount, so the
 * expected ratio is known beforehand. Warnings are compared in order, and some quote line numbers,
 * so adding a line to a shared start text changes expected results. Further tests compare ways of
 * writing E and read very large texts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gcode/PrintReadiness.h"
#include "settings/ProcessController.h"

namespace {

// The default start text, which printer profiles replace.
const std::string kOldDefaultStart = DefaultGCodeStartText;

const std::string kProperStart = "G21\nG90\nM82\nM104 S200\nG28\nG92 E0\nM109 S200\n";

// For a 0.7 x 0.2 mm line and 1.75 mm filament: the E per 20 mm side that
// lays exactly the line's cross-section, (0.5 * 0.2 + pi * 0.01) / (pi * 1.75^2 / 4) * 20.
const double kMatchingSide = 1.092739;

// Fixed decimals, because an exponent would not be read as part of the number. 1.092739 becomes
// "1.09274". Text beyond 31 characters would be cut by the buffer.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

// A travel to (10, 10, z), then a 20 mm square with absolute E from 0.
std::string Square(double z, double ePerSide) {
    // E grows by one side's amount per line, so the job must be in G90 and M82 with E at 0; under
    // M83 the sides would get 1, 2, 3 and 4 times the amount. A second square needs G92 E0 first,
    // or its first side would pull E back from 4 sides to 1. The travel has no E, so the second
    // line is the first to extrude.
    return "G1 X10 Y10 Z" + Number(z) + " F1500\n" + "G1 X30 Y10 E" + Number(ePerSide) + "\n" + "G1 X30 Y30 E" +
           Number(2 * ePerSide) + "\n" + "G1 X10 Y30 E" + Number(3 * ePerSide) + "\n" + "G1 X10 Y10 E" +
           Number(4 * ePerSide) + "\n";
}

// Keeps the default diameter and layer height, which the expected warnings show as
// FilamentDiameter 0 and a 0.7 x 0.4 mm line. The profile names are there to be listed in the
// advice at the end of a warning.
PrintExpectation OldSettings() {
    PrintExpectation expectation;
    expectation.profileNames = {"marlin-pla-1.75", "marlin-pla-2.85", "marlin-petg-1.75"};
    return expectation;
}

// Without profile names the advice ends before any list of profiles. A diameter of 0 makes the
// check take E as path millimetres and reckon with 1.75 mm filament.
PrintExpectation ThinLayers(float filamentDiameter = 1.75f) {
    PrintExpectation expectation;
    expectation.filamentDiameter = filamentDiameter;
    expectation.layerHeight = 0.2f;
    return expectation;
}

// An empty expected list demands that no warning is given. The name is also the GoogleTest name,
// so it must be unique and made of letters and digits.
struct ReadinessCase {
    const char* name;
    std::string text;
    PrintExpectation expectation;
    std::vector<std::string> expected;  // a part of each warning, in order
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadinessCase. Without it a failure would print the struct's raw bytes instead of the case's
// name.
void PrintTo(const ReadinessCase& c, std::ostream* out) { *out << c.name; }

class PrintReadinessTest : public testing::TestWithParam<ReadinessCase> {};

TEST_P(PrintReadinessTest, WarnsOfWhatAPrinterWouldDo) {
    const ReadinessCase& c = GetParam();
    std::vector<std::string> warnings = WarningsBeforePrinting(c.text, c.expectation);
    std::string all;
    for (const std::string& warning : warnings) all += "\n  " + warning;
    // Rejects missing and surplus warnings alike, and keeps the index into expected below in
    // range.
    ASSERT_EQ(warnings.size(), c.expected.size()) << all;
    for (std::size_t i = 0; i < warnings.size(); ++i)
        EXPECT_NE(warnings[i].find(c.expected[i]), std::string::npos) << "expected: " << c.expected[i] << all;
}

// Comes after the last extrusion: a move without E and a heater switched off there must not add a
// warning or change the temperature reported for the first extruding line.
const std::string kDefaultEnd = "G1 X0 Y0 F2000.0       ;feed for start of next move\nM104 S0.0  ;Heater off\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, PrintReadinessTest,
    testing::Values(
        // Line 10 is the travel, line 11 the first extruding move.
        ReadinessCase{"OldDefaults", kOldDefaultStart + Square(0, 20) + kDefaultEnd, OldSettings(),
                      {"Line 11 extrudes before the nozzle is hot: the nozzle is set to 73 \u00b0C",
                       "The first layer is at Z 0 (line 11)",
                       "about 9.8 times the plastic of a 0.7 x 0.4 mm line"}},
        ReadinessCase{"ProperStart", kProperStart + Square(0.2, kMatchingSide), ThinLayers(), {}},
        ReadinessCase{"HeatedButNotWaited", "M104 S200\nG28\n" + Square(0.2, kMatchingSide), ThinLayers(),
                      {"nothing waits for its 200 \u00b0C (M104 does not wait)"}},
        ReadinessCase{"WaitedBelowTheMinimum", "M109 S160\n" + Square(0.2, kMatchingSide), ThinLayers(),
                      {"the nozzle is set to 160 \u00b0C"}},
        ReadinessCase{"WaitedWithR", "M104 S200\nM109 R200\n" + Square(0.2, kMatchingSide), ThinLayers(), {}},
        ReadinessCase{"WaitedLaterWithS", "M104 S200\nG28\nM109 S215\n" + Square(0.2, kMatchingSide),
                      ThinLayers(), {}},
        // Marlin's M109 without S or R sets nothing and waits for nothing.
        ReadinessCase{"M109WithoutTemperature", "M104 S200\nM109\n" + Square(0.2, kMatchingSide), ThinLayers(),
                      {"nothing waits for its 200"}},
        ReadinessCase{"CooledAfterTheWait", "M109 S200\nM104 S0\n" + Square(0.2, kMatchingSide), ThinLayers(),
                      {"the nozzle is set to 0 \u00b0C"}},
        ReadinessCase{"RaisedWithoutWaiting", "M109 S160\nM104 S200\n" + Square(0.2, kMatchingSide), ThinLayers(),
                      {"nothing waits for its 200"}},
        ReadinessCase{"NothingHeats", "G28\n" + Square(0.2, kMatchingSide), ThinLayers(),
                      {"Line 3 extrudes before the nozzle is hot: no nozzle temperature is set"}},
        ReadinessCase{"LooksLikeAWaitButIsNot",
                      "M104 S200\n; M109 S200\nM1090 S200\nT109 S200\nXM109 S200\nG1 X5 ; M109 S200\n" +
                          Square(0.2, kMatchingSide),
                      ThinLayers(), {"nothing waits for its 200"}},
        // Marlin reads upper case only, and allows blanks after a letter.
        ReadinessCase{"LowerCaseIsNoCommand", "m109 S200\nM109 s200\n" + Square(0.2, kMatchingSide), ThinLayers(),
                      {"no nozzle temperature is set"}},
        ReadinessCase{"BlanksAfterLetters", "M 109 S 200\n" + Square(0.2, kMatchingSide), ThinLayers(), {}},
        ReadinessCase{"MoveBeforeHeating",
                      "G28\nG1 X10 Y10 Z0.2 F1500\nG1 X30 E1.09274\nM109 S200\nG1 X30 Y30 E2.18548\n",
                      ThinLayers(), {"Line 3 extrudes before the nozzle is hot"}},
        // Priming and retracting in place are no extruding moves.
        ReadinessCase{"ColdPrimeWithoutMotion",
                      "G28\nG1 Z0.2\nG1 E5 F300\nG1 E4\nM109 S200\nG92 E0\n" + Square(0.2, kMatchingSide),
                      ThinLayers(), {}},
        ReadinessCase{"FirstLayerOnTheBed", kProperStart + Square(0, kMatchingSide), ThinLayers(),
                      {"The first layer is at Z 0 (line 9): the nozzle touches the bed"}},
        ReadinessCase{"FirstLayerBelowTheBed", kProperStart + "G91\nG1 Z-0.5\nG90\n" + Square(-0.1, kMatchingSide),
                      ThinLayers(), {"The first layer is at Z -0.1 (line 12)"}},
        // Only the first extruding move's height counts.
        ReadinessCase{"LaterLayersAtZeroDoNotCount",
                      kProperStart + Square(0.2, kMatchingSide) + "G92 E0\n" + Square(0, kMatchingSide), ThinLayers(),
                      {}},
        ReadinessCase{"TwoAndAHalfTimes", kProperStart + Square(0.2, 2.5 * kMatchingSide), ThinLayers(),
                      {"The extrusion lays about 2.5 times the plastic of a 0.7 x 0.2 mm line with 1.75 mm filament. "
                       "Fix: check extrusionFactor and FilamentDiameter."}},
        ReadinessCase{"MoreThanTwice", kProperStart + Square(0.2, 2.2 * kMatchingSide), ThinLayers(),
                      {"about 2.2 times"}},
        ReadinessCase{"JustUnderTwice", kProperStart + Square(0.2, 1.95 * kMatchingSide), ThinLayers(), {}},
        ReadinessCase{"HalfIsWithinTheBand", kProperStart + Square(0.2, 0.51 * kMatchingSide), ThinLayers(), {}},
        // 50 mm from (10, 10) to (40, 50) at 2.2 times.
        ReadinessCase{"DiagonalMove", kProperStart + "G1 X10 Y10 Z0.2\nG1 X40 Y50 E" + Number(2.2 * kMatchingSide * 2.5),
                      ThinLayers(), {"about 2.2 times"}},
        ReadinessCase{"UnderHalf", kProperStart + Square(0.2, 0.4 * kMatchingSide), ThinLayers(),
                      {"about 0.4 times"}},
        ReadinessCase{"ThickerFilament", kProperStart + Square(0.2, kMatchingSide * 1.75 * 1.75 / (2.85 * 2.85)),
                      ThinLayers(2.85f), {}},
        ReadinessCase{"ThickerFilamentTakenForThin",
                      kProperStart + Square(0.2, kMatchingSide * 1.75 * 1.75 / (2.85 * 2.85)), ThinLayers(),
                      {"about 0.38 times"}},
        // A 10 mm prime line at 8 times the bead beside 80 mm of lines at 1:
        // (80 + 80) / 90 by length, though 12 / 5 by move.
        ReadinessCase{"PrimeLineDoesNotDominate",
                      kProperStart + "G1 X0 Y5 Z0.2\nG1 X10 Y5 E4.37095\nG92 E0\n" + Square(0.2, kMatchingSide),
                      ThinLayers(), {}},
        ReadinessCase{"PathMillimetresOfAFactor", kProperStart + Square(0.2, 20 * 0.15), ThinLayers(0),
                      {"E is in path millimetres (FilamentDiameter is 0): with 1.75 mm filament that is about 2.7 "
                       "times the plastic of a 0.7 x 0.2 mm line. Fix: set FilamentDiameter to your filament's "
                       "diameter."}},
        ReadinessCase{"PathMillimetresWithinTheBand", kProperStart + Square(0.2, 20 * 0.05), ThinLayers(0), {}},
        ReadinessCase{"LineNumbersAndChecksums",
                      "N1 M109 S200*12\nN2 G1 X10 Y10 Z0*33\nN3 G1 X30 E1.09274*9\nN4 G1X30Y30E2.18548*1\n",
                      ThinLayers(), {"The first layer is at Z 0 (line 3)"}},
        // Marlin reads no exponent: X1e2 moves to X 1.
        ReadinessCase{"GarbageLinesAreSkipped",
                      kProperStart +
                          "hello world\n\x01\xff\xfe\n\nG\nM\nG1 Xnan Ynan\nM109 Sabc\nG1 X1e2\nG1 E\n"
                          "G1 X123456789012345678901234567890123456789012345678901234567890123456789012345678901234567"
                          "890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567"
                          "890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567"
                          "890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567"
                          "89\n" +
                          Square(0, kMatchingSide),
                      ThinLayers(), {"The first layer is at Z 0 (line 19)"}},
        // 10 mm moves at the bead, only from where the homing left the axes.
        ReadinessCase{"HomingEveryAxis", "M109 S200\nG1 X50 Y50 Z7\nG28\nG1 Z0.2\nG1 X10 E0.54637\n", ThinLayers(), {}},
        ReadinessCase{"HomingZ", "M109 S200\nG1 X50 Y50 Z7\nG28 Z\nG1 X60 E0.54637\n", ThinLayers(),
                      {"The first layer is at Z 0 (line 4)"}},
        ReadinessCase{"NoExtrudingMove", kOldDefaultStart + "G1 X10 Y10 Z0\nG1 E-1\nG1 X50 Y50\n" + kDefaultEnd,
                      OldSettings(), {}},
        ReadinessCase{"Empty", "", OldSettings(), {}}),
    [](const testing::TestParamInfo<ReadinessCase>& info) { return std::string(info.param.name); });

TEST(PrintReadiness, OldDefaultsGetEveryWarningWithItsFix) {
    std::vector<std::string> warnings = WarningsBeforePrinting(kOldDefaultStart + Square(0, 20), OldSettings());
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "Line 11 extrudes before the nozzle is hot: the nozzle is set to 73 \u00b0C, and Marlin refuses to "
                  "extrude below 170 \u00b0C. Fix: put \"M109 S<temperature>\" (M109 S200 for PLA) in the start "
                  "G-code, or use a printer profile.",
                  "The first layer is at Z 0 (line 11): the nozzle touches the bed. Fix: turn on "
                  "FirstLayerAtLayerHeight, raise PrintMargin.z, or use a printer profile.",
                  "E is in path millimetres (FilamentDiameter is 0): with 1.75 mm filament that is about 9.8 times "
                  "the plastic of a 0.7 x 0.4 mm line. Fix: set FilamentDiameter to your filament's diameter, or use "
                  "a printer profile: marlin-pla-1.75, marlin-pla-2.85, marlin-petg-1.75."}));
}

// The same square at 2.5 times the bead, in every way of writing E.
TEST(PrintReadiness, EveryWayOfWritingEGivesTheSameBead) {
    // Must lie outside the accepted band: at the matching amount each variant would give an empty
    // list, and the comparisons would hold without showing that E was read alike.
    double e = 2.5 * kMatchingSide;
    std::string moves = "G1 X10 Y10 Z0.2 F1500\n";
    std::string absolute = kProperStart + Square(0.2, e);
    // E stands at 100 before relative moves: read as absolute, they would go back.
    std::string relative = kProperStart + "G92 E100\nM83\n" + moves;
    // Stays in absolute E and sets it back to 0 before each side, so each side repeats the same E
    // value instead of a growing total.
    std::string reset = kProperStart + moves;
    // The travel comes before G91 because its coordinates are absolute. No M83 follows: G91 alone
    // has to make E relative, and the E of 100 would show up a reading as absolute.
    std::string allRelative = kProperStart + "G92 E100\n" + moves + "G91\n";
    const char* corners[] = {"X30 Y10", "X30 Y30", "X10 Y30", "X10 Y10"};
    // The same corners as offsets, starting from (10, 10) where the travel ends.
    const char* steps[] = {"X20 Y0", "X0 Y20", "X-20 Y0", "X0 Y-20"};
    for (int i = 0; i < 4; ++i) {
        relative += std::string("G1 ") + corners[i] + " E" + Number(e) + "\n";
        reset += std::string("G92 E0\nG1 ") + corners[i] + " E" + Number(e) + "\n";
        allRelative += std::string("G1 ") + steps[i] + " E" + Number(e) + "\n";
    }
    // The absolute form is the reference. This warning quotes no line number, so variants with
    // different line counts can still match it word for word.
    std::vector<std::string> expected = WarningsBeforePrinting(absolute, ThinLayers());
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_NE(expected[0].find("about 2.5 times"), std::string::npos) << expected[0];
    EXPECT_EQ(WarningsBeforePrinting(relative, ThinLayers()), expected);
    EXPECT_EQ(WarningsBeforePrinting(reset, ThinLayers()), expected);
    EXPECT_EQ(WarningsBeforePrinting(allRelative, ThinLayers()), expected);
    // M82 after relative E reads absolute values again.
    EXPECT_EQ(WarningsBeforePrinting(kProperStart + "M83\nG1 E3\nM82\nG92 E0\n" + Square(0.2, e), ThinLayers()),
              expected);
}

// The seed and the direct use of the generator's bits give the same bytes on each run. They
// include zero bytes and line feeds, so the text must be handled by its length and its lines
// counted rather than assumed.
TEST(PrintReadiness, BadTextGivesNoCrashAndTheJobAfterItIsStillRead) {
    std::mt19937 random(7);
    std::string garbage;
    for (int i = 0; i < 2000000; ++i) garbage += static_cast<char>(random() & 0xff);
    std::string line(4000000, 'X');  // one huge line without a number
    // The leading line feed ends the huge line. The commands then set again what random bytes
    // might have changed: heater off, absolute positions, E at 0. From there E1 advances by 1
    // whether E is absolute or relative.
    std::string job = "\nM104 S0\nG90\nG92 E0\nG1 X0 Y0 Z0.2\nG1 X20 E1\n";
    std::string text = garbage + line + job;
    // Starts at 1 because text without a line feed is still one line; the result is the number of
    // the huge line.
    long long lines = 1;
    for (char c : garbage + line) lines += c == '\n';
    std::vector<std::string> warnings = WarningsBeforePrinting(text, ThinLayers());
    ASSERT_FALSE(warnings.empty());
    // M104 is one line after the huge one, followed by G90, G92 and the travel, so the extruding
    // move is the fifth.
    std::string expectedLine = "Line " + std::to_string(lines + 5) + " extrudes before the nozzle is hot";
    // rfind with position 0 tests for a prefix. Later warnings are left open, since they may
    // depend on the garbage.
    EXPECT_EQ(warnings[0].rfind(expectedLine, 0), 0u) << warnings[0];
}

// A long job is read in one pass: a million extruding moves.
TEST(PrintReadiness, ReadsALongJob) {
    std::string text = kProperStart + "M83\nG1 X0 Y0 Z0\n";
    // Goes back and forth over 20 mm with the matching E each time. Relative E keeps each line
    // alike, and the ratio must stay near 1 over the million moves, or a second warning would
    // appear.
    for (int i = 0; i < 500000; ++i) text += "G1 X20 Y0 E1.09274\nG1 X0 Y0 E1.09274\n";
    std::vector<std::string> warnings = WarningsBeforePrinting(text, ThinLayers());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("The first layer is at Z 0 (line 10)", 0), 0u) << warnings[0];
}

}  // namespace
