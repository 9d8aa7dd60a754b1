#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gcode/PrintEstimate.h"
#include "gcode/PrintReadiness.h"

namespace {

// The text cut after every "\n" that is followed by more text: one piece
// per line, as a conversion hands over layers.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

struct TextCase {
    const char* name;
    std::string text;
};

class TextInPieces : public testing::TestWithParam<TextCase> {};

const std::string kSquare = "G1 X10 Y10 Z0.2 F1500\nG1 X30 Y10 E1\nG1 X30 Y30 E2\nG1 X10 Y30 E3\nG1 X10 Y10 E4\n";

}  // namespace

// Read a line at a time, the warnings name the same lines and the estimate
// counts the same moves as when the text is read whole.
TEST_P(TextInPieces, ReadsAsTheWholeText) {
    const std::string& text = GetParam().text;
    PrintExpectation expectation;
    expectation.filamentDiameter = 1.75f;
    EstimateOptions options;
    options.filamentDiameter = 1.75;

    ReadinessCheck readiness;
    TextEstimate estimate(options);
    for (const std::string& piece : Lines(text)) {
        readiness.Read(piece);
        estimate.Read(piece);
    }
    std::vector<std::string> whole = WarningsBeforePrinting(text, expectation);
    EXPECT_EQ(readiness.Warnings(expectation), whole);
    PrintEstimate inPieces = estimate.Finish(), all = EstimateText(text, options);
    EXPECT_EQ(inPieces.seconds, all.seconds);
    EXPECT_EQ(inPieces.filament, all.filament);
    EXPECT_EQ(inPieces.layers, all.layers);
    EXPECT_EQ(inPieces.extentMax[0], all.extentMax[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextInPieces,
    testing::Values(TextCase{"ColdNozzleOnLineSeven", "G21\nG90\nM82\nM104 S200\nG28\nG92 E0\n" + kSquare},
                    TextCase{"CarriageReturnsAndComments",
                             "; start\r\nM109 S200\r\n\r\nG1 Z0 F600 ; down\r\nG1 X5 E2\r\nG1 X9 E9\r\n"},
                    TextCase{"RelativeExtrusionAndDwell", "M109 S210\nM83\nG4 S2\n" + kSquare + "G1 E-1 F1800\nG28\n"},
                    TextCase{"LastLineWithoutEnd", "M109 S200\nG1 Z0.3\nG1 X3 E1"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// Each check must find its line in the middle of the text it was given.
TEST(TextInPieces, WarningsNameTheLineOfTheWholeText) {
    ReadinessCheck readiness;
    readiness.Read("G21\nG90\n");
    readiness.Read("M104 S200\n");
    readiness.Read(kSquare);
    std::vector<std::string> warnings = readiness.Warnings(PrintExpectation());
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0].rfind("Line 5 extrudes before the nozzle is hot", 0), 0u) << warnings[0];
}
