/*
 * Converts one project of two parts in several ways and demands the same G-code from each. The
 * text is either kept in the result or handed piece by piece to a taker set on the converter, and
 * it is also rendered again from the kept command list. A second comparison turns the overlap of
 * computing and emitting on and off. Each parameter changes a default set of settings before the
 * conversions, so both tests run under every case. Each conversion has its own converter, because
 * emitter state left from an earlier run would change the text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gcode/GCode.h"
#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "slicer/ConversionResult.h"
#include "slicer/Converter.h"
#include "support/MeshFactory.h"
#include "support/SolidFactory.h"

namespace {

// Keeps the pieces apart, so that a test can look at where the text was cut as well as at the
// whole. The converter is given only a pointer to it, so it must live until the conversion ends.
class RecordingPieces : public TextPieces {
public:
    void Take(const std::string& piece) override { pieces.push_back(piece); }
    std::string Joined() const {
        std::string all;
        for (const std::string& piece : pieces) all += piece;
        return all;
    }
    std::vector<std::string> pieces;
};

// The parts are separate objects, so the report has an entry for each: 0 is the plate, 1 the ball.
// The ball is moved 60 mm along X, clear of the 30 mm plate.
Project TwoParts() {
    Project p;
    p.rfo.Objects.resize(2);
    RFO_File plate, ball;
    plate.model = ModelOf(MakeBoxWithHole({0, 0, 0}, {30, 30, 6}, 10));
    ball.model = ModelOf(MakeUvSphere({10, 10, 10}, 10, 48, 24));
    ball.transform.transform.setTranslation({60, 10, 0});
    p.rfo.Objects[0].files.push_back(plate);
    p.rfo.Objects[1].files.push_back(ball);
    p.UpdateProjectBounds();
    return p;
}

struct PiecesCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::function<void(ProcessController&)> set;
};

class ConversionPieces : public testing::TestWithParam<PiecesCase> {};

}  // namespace

// The text put out a layer at a time is the text kept whole, which is the
// whole command list rendered at once; nothing of either is kept.  The
// cases make the commands whose lines depend on their neighbours (extruder
// switches, speed and layer commands) and comments.
TEST_P(ConversionPieces, PiecesMakeTheWholeText) {
    ProcessController s;
    GetParam().set(s);
    Project project = TwoParts();
    ConversionResult whole = Converter().ConvertToGCode(s, project, "START", "LAYER ;next", "END");
    ASSERT_TRUE(whole.refusal.empty());

    // A new object given just the commands: equal text shows that rendering needs nothing else
    // from the conversion but the codes and the E mode.
    GCode again;
    again.Commands = whole.gcode.Commands;
    std::string rendered;
    again.RenderText(rendered, "START", "LAYER ;next", "END", s.UseIncrementalEcode);
    EXPECT_EQ(whole.text, rendered);
    EXPECT_EQ(whole.commandCount, whole.gcode.Commands.size());

    RecordingPieces taker;
    Converter converter;
    converter.textOut = &taker;
    ConversionResult pieces = converter.ConvertToGCode(s, project, "START", "LAYER ;next", "END");
    ASSERT_TRUE(pieces.refusal.empty());
    EXPECT_EQ(taker.Joined(), whole.text);
    // Without this, a converter that handed over the whole text in one piece would pass.
    EXPECT_GT(taker.pieces.size(), 10u);
    for (const std::string& piece : taker.pieces) {
        // Empty pieces are allowed, and back() must not be called on them. The others must end
        // with a whole line.
        if (!piece.empty()) {
            EXPECT_EQ(piece.back(), '\n');
        }
    }
    EXPECT_TRUE(pieces.text.empty());
    EXPECT_TRUE(pieces.gcode.Commands.empty());
    EXPECT_EQ(pieces.commandCount, whole.gcode.Commands.size());
    EXPECT_EQ(pieces.warnings, whole.warnings);
}

// Emitting one chunk of layers while the next one's geometry is computed
// puts out the text, commands and counts of emitting after each chunk.  Two
// threads make chunks of eight layers, so the ball's layers span several
// chunks and the solid layers look across their borders.
TEST_P(ConversionPieces, OverlapChangesNothing) {
    ProcessController s;
    GetParam().set(s);
    Project project = TwoParts();
    // Both runs use two threads, so the overlap is the only difference between them. A null taker
    // keeps the text in the result.
    auto convert = [&](bool overlap, TextPieces* taker) {
        Converter converter;
        converter.threads = 2;
        converter.overlap = overlap;
        converter.textOut = taker;
        return converter.ConvertToGCode(s, project, "START", "LAYER ;next", "END");
    };
    ConversionResult inTurn = convert(false, nullptr);
    ConversionResult overlapped = convert(true, nullptr);
    ASSERT_TRUE(inTurn.refusal.empty());
    ASSERT_TRUE(overlapped.refusal.empty());
    EXPECT_GT(inTurn.text.size(), 1000u);
    EXPECT_EQ(overlapped.text, inTurn.text);
    EXPECT_EQ(overlapped.gcode.Commands.size(), inTurn.gcode.Commands.size());
    EXPECT_EQ(overlapped.warnings, inTurn.warnings);
    // The loop below indexes both reports by the same number, so a difference in size has to stop
    // the test.
    ASSERT_EQ(overlapped.report.size(), inTurn.report.size());
    for (size_t f = 0; f < inTurn.report.size(); ++f) {
        EXPECT_EQ(overlapped.report[f].layersPrinted, inTurn.report[f].layersPrinted);
        EXPECT_EQ(overlapped.report[f].layersReached, inTurn.report[f].layersReached);
        EXPECT_EQ(overlapped.report[f].layersEmpty, inTurn.report[f].layersEmpty);
    }
    // More than 16 layers cannot fit in two chunks of eight, so at least three are involved and
    // the overlap has something to do.
    EXPECT_GT(inTurn.report[1].layersPrinted, 16);

    RecordingPieces taker;
    ConversionResult pieces = convert(true, &taker);
    ASSERT_TRUE(pieces.refusal.empty());
    EXPECT_EQ(taker.Joined(), inTurn.text);
    EXPECT_EQ(pieces.commandCount, inTurn.gcode.Commands.size());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ConversionPieces,
    testing::Values(PiecesCase{"Defaults", [](ProcessController&) {}},
                    PiecesCase{"SwitchedExtruder", [](ProcessController& s) { s.Use3DGcode = true; }},
                    PiecesCase{"Accelerated", [](ProcessController& s) { s.EnableAcceleration = true; }},
                    PiecesCase{"RaftFanAndRetraction",
                               [](ProcessController& s) {
                                   s.RaftEnable = true;
                                   s.FanLayer = 2;
                                   s.RetractLength = 1;
                                   s.FilamentDiameter = 1.75f;
                               }},
                    PiecesCase{"LoopsAndSolidLayers",
                               [](ProcessController& s) {
                                   // Solid top layers depend on the outlines of layers above,
                                   // which for the last layers of a chunk lie in the next one.
                                   // Turning incremental E off makes each move carry its own
                                   // amount instead of a running total.
                                   s.PerimeterCount = 2;
                                   s.SolidTopLayers = 2;
                                   s.UseIncrementalEcode = false;
                               }}),
    [](const testing::TestParamInfo<PiecesCase>& info) { return info.param.name; });
