/*
 * Checks the raft that MakeRaft adds to a conversion result against lines worked out for a small
 * project. The tests take ExampleProject, change settings where needed, run MakeRaft with a new
 * path state, print height and E counter, and inspect the commands, largely through ExtrudedLines
 * and MoveZCommands. A raft layer is a zigzag of parallel lines, a travel and an extruding move
 * for each, closed by two "Move Z" commands that raise the print height. A layer without lines
 * still makes that step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/Intersection.h"
#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "slicer/ConversionResult.h"
#include "slicer/Raft.h"

namespace {

// What the raft is laid from and into.
struct RaftInput {
    ProcessController settings;
    Project project;
    ConversionResult result;
};

// The project of one 20 x 10 model with the raft's default size, as the
// driver hands it over: printOffset already holds PrintMargin + RaftSize.
RaftInput ExampleProject() {
    RaftInput in;
    in.project.projectMin = {0, 0, 0};
    in.project.projectMax = {20, 10, 5};
    // 10 + 1.33 written out, not derived from the settings: a test that changes RaftSize has to
    // set this as well.
    in.result.printOffset = {11.33f, 11.33f, 0};
    ProcessController& s = in.settings;
    s.PrintMargin = {10, 10, 0};
    s.RaftSize = 1.33f;
    // Layer n is laid at RaftRotation + n x RaftRotationPrLayer, so three layers lie at 90, 180
    // and 270 degrees.
    s.RaftRotation = 90;
    s.RaftRotationPrLayer = 90;
    s.RaftBaseDistance = 2.5f;
    s.RaftInterfaceDistance = 2;
    s.RaftBaseLayerCount = 1;
    s.RaftInterfaceLayerCount = 0;
    s.RaftMaterialPrDistanceRatio = 1.7f;
    s.RaftInterfaceMaterialPrDistanceRatio = 1;
    s.EnableAcceleration = false;
    s.Use3DGcode = false;
    s.UseIncrementalEcode = false;  // per-move E: extruding moves are told apart from travel
    s.MinPrintSpeedXY = 1000;
    s.MaxPrintSpeedXY = 2300;
    s.MinPrintSpeedZ = 70;
    s.LayerThickness = 0.4f;
    return in;
}

struct RaftLine {
    Vector3f from;
    Vector3f to;
};

// The extruding moves, each with the point the nozzle came from.
std::vector<RaftLine> ExtrudedLines(const std::vector<GCodeCommand>& commands) {
    std::vector<RaftLine> lines;
    Vector3f at;
    for (const GCodeCommand& c : commands) {
        if (c.Kind != LinearMove) continue;
        if (c.Extrusion > 0) lines.push_back({at, c.Position});
        at = c.Position;
    }
    return lines;
}

// The pointers lead into the given vector, so it must not grow or go away while they are used. For
// a raft they come in pairs, one pair for each layer.
std::vector<const GCodeCommand*> MoveZCommands(const std::vector<GCodeCommand>& commands) {
    std::vector<const GCodeCommand*> result;
    for (const GCodeCommand& c : commands)
        if (c.Comment == "Move Z") result.push_back(&c);
    return result;
}

}  // namespace

TEST(MakeRaft, ExampleLayerEmitsTheNineLinesInsideAsAZigzag) {
    RaftInput in = ExampleProject();
    ProcessController& s = in.settings;
    LayerPathState state;
    float printHeight = 0;
    double E = 0;
    MakeRaft(s, in.project, in.result, state, printHeight, E);

    // Rectangle x 10..32.66, y 10..22.66; C = (21.33, 16.33); B = 16.023.
    // Candidate k lies at x = C.x - D = C.x + B - 2.5 k; k = 2 .. 10 are inside.
    const float B = std::sqrt(2.0f) * 22.66f * 0.5f;
    std::vector<RaftLine> lines = ExtrudedLines(in.result.gcode.Commands);
    ASSERT_EQ(lines.size(), 9u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        // With k = i + 2 the lines go from x = 32.353 down to x = 12.353. The neighbours, k = 1 at
        // 34.853 and k = 11 at 9.853, miss the rectangle's 10..32.66.
        float x = 21.33f + B - 2.5f * (i + 2);
        bool down = i % 2 == 0;
        EXPECT_NEAR(lines[i].from.x, x, 2e-3);
        EXPECT_NEAR(lines[i].to.x, x, 2e-3);
        EXPECT_NEAR(lines[i].from.y, down ? 22.66f : 10, 1e-4);
        EXPECT_NEAR(lines[i].to.y, down ? 10 : 22.66f, 1e-4);
        // A layer is drawn at the print height it finds, here 0, and the height is raised
        // afterwards.
        EXPECT_EQ(lines[i].to.z, 0);
    }
    for (const GCodeCommand& c : in.result.gcode.Commands) {
        if (c.Kind == LinearMove && c.Extrusion > 0) {
            EXPECT_NEAR(c.Extrusion, 12.66f * 1.7f, 1e-3);
        }
    }

    // The layer ends with the two "Move Z" commands at the far end of the
    // thirteenth candidate (k = 12, x = 7.353), swapped after nine lines.
    std::vector<const GCodeCommand*> moveZ = MoveZCommands(in.result.gcode.Commands);
    ASSERT_EQ(moveZ.size(), 2u);
    EXPECT_EQ(moveZ[0], &in.result.gcode.Commands[in.result.gcode.Commands.size() - 2]);
    EXPECT_EQ(moveZ[0]->Kind, SetSpeed);
    EXPECT_EQ(moveZ[1]->Kind, LayerChange);
    EXPECT_NEAR(moveZ[0]->Position.x, 21.33f + B - 2.5f * 12, 2e-3);
    EXPECT_NEAR(moveZ[0]->Position.y, 16.33f + B, 2e-3);
    EXPECT_EQ(moveZ[0]->Position.z, 0);
    EXPECT_EQ(moveZ[1]->Position.z, 0.4f);
    EXPECT_EQ(moveZ[0]->FeedRate, 70);
    EXPECT_EQ(moveZ[1]->FeedRate, 70);
    EXPECT_NEAR(moveZ[1]->Extrusion, 12.66f * 1.7f, 1e-3);
    EXPECT_EQ(printHeight, 0.4f);
}

TEST(MakeRaft, EveryLineStartsWhereTheNozzleWasBroughtFirst) {
    RaftInput in = ExampleProject();
    ProcessController& s = in.settings;
    LayerPathState state;
    float printHeight = 0;
    double E = 0;
    MakeRaft(s, in.project, in.result, state, printHeight, E);
    // Each extruding move follows a travel move (no E) to the line's start.
    std::vector<GCodeCommand> moves;
    for (const GCodeCommand& c : in.result.gcode.Commands)
        if (c.Kind == LinearMove) moves.push_back(c);
    ASSERT_EQ(moves.size(), 18u);
    for (std::size_t i = 0; i < moves.size(); i += 2) {
        EXPECT_EQ(moves[i].Extrusion, 0) << i;
        EXPECT_GT(moves[i + 1].Extrusion, 0) << i;
    }
    // The path state ends at the last drawn point and not at the position of the "Move Z"
    // commands, which is (7.353, 32.353) here.
    EXPECT_EQ(state.LastPosition, moves.back().Position);
}

TEST(MakeRaft, IncrementalECountsFromZero) {
    RaftInput in = ExampleProject();
    ProcessController& s = in.settings;
    s.UseIncrementalEcode = true;
    LayerPathState state;
    float printHeight = 0;
    double E = 0;
    MakeRaft(s, in.project, in.result, state, printHeight, E);
    std::vector<const GCodeCommand*> moveZ = MoveZCommands(in.result.gcode.Commands);
    ASSERT_EQ(moveZ.size(), 2u);
    // With the setting on, E is a running total: nine lines of 12.66 x 1.7 = 21.522 make 193.698.
    // The tolerance is wider because the roundings of nine additions come together.
    EXPECT_NEAR(moveZ[1]->Extrusion, 9 * 12.66f * 1.7f, 1e-2);
}

TEST(MakeRaft, LayersTurnAndRaiseThePrintHeight) {
    RaftInput in = ExampleProject();
    ProcessController& s = in.settings;
    s.RaftBaseLayerCount = 1;
    s.RaftInterfaceLayerCount = 2;
    s.RaftBaseThickness = 1;
    s.RaftInterfaceThickness = 1.5f;
    LayerPathState state;
    float printHeight = 0.25f;
    double E = 0;
    MakeRaft(s, in.project, in.result, state, printHeight, E);
    // One base layer of 0.4 and two interface layers of 0.4 x 1.5 = 0.6 on top of 0.25 give 1.85.
    // Starting above 0 shows that the raft adds to the height and does not set it.
    EXPECT_FLOAT_EQ(printHeight, 0.25f + 0.4f * (1 + 2 * 1.5f));

    std::vector<const GCodeCommand*> moveZ = MoveZCommands(in.result.gcode.Commands);
    ASSERT_EQ(moveZ.size(), 6u);
    const float heights[4] = {0.25f, 0.25f + 0.4f, 0.25f + 0.4f + 0.6f, 0.25f + 0.4f + 0.6f + 0.6f};
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_FLOAT_EQ(moveZ[2 * layer]->Position.z, heights[layer]);
        EXPECT_FLOAT_EQ(moveZ[2 * layer + 1]->Position.z, heights[layer + 1]);
    }

    // Split the lines by layer: 90 degrees (vertical, 2.5 apart: 9 lines, the
    // first downwards), 180 (horizontal, 2 apart inside 10..22.66: 7 lines,
    // the first towards +x), 270 (vertical, 2 apart: 11 lines, the first upwards).
    std::vector<RaftLine> lines = ExtrudedLines(in.result.gcode.Commands);
    ASSERT_EQ(lines.size(), 9u + 7u + 11u);
    const RaftLine& first90 = lines[0];
    const RaftLine& first180 = lines[9];
    const RaftLine& first270 = lines[16];
    EXPECT_NEAR(first90.from.x, first90.to.x, 1e-3);
    EXPECT_LT(first90.to.y, first90.from.y);
    EXPECT_NEAR(first180.from.y, first180.to.y, 1e-3);
    // Shows that the zigzag starts afresh on this layer: the nine lines before leave the direction
    // reversed, and carrying that over would send this line towards -x.
    EXPECT_GT(first180.to.x, first180.from.x);
    EXPECT_FLOAT_EQ(first180.to.z, heights[1]);
    EXPECT_NEAR(first270.from.x, first270.to.x, 1e-3);
    EXPECT_GT(first270.to.y, first270.from.y);
    EXPECT_FLOAT_EQ(first270.to.z, heights[2]);
    // Neighbours of opposite direction have y steps of opposite sign, -12.66 and 12.66, so the
    // product is below 0. Only the first layer is tested this way; the next one runs along x,
    // where the y steps are 0.
    for (std::size_t i = 1; i < 9; ++i) EXPECT_LT((lines[i].to.y - lines[i].from.y) * (lines[i - 1].to.y - lines[i - 1].from.y), 0);
}

struct LayerCountCase {
    int base;
    int interface;
    std::size_t moveZCommands;
    float height;
};

class RaftLayerCountTest : public testing::TestWithParam<LayerCountCase> {};

TEST_P(RaftLayerCountTest, NegativeCountsCountAsZero) {
    RaftInput in = ExampleProject();
    ProcessController& s = in.settings;
    s.RaftBaseLayerCount = GetParam().base;
    s.RaftInterfaceLayerCount = GetParam().interface;
    // Makes an interface layer 0.8 high against 0.4 for a base layer, so the final height tells
    // which kind was built.
    s.RaftInterfaceThickness = 2;
    LayerPathState state;
    float printHeight = 0;
    double E = 0;
    MakeRaft(s, in.project, in.result, state, printHeight, E);
    EXPECT_EQ(MoveZCommands(in.result.gcode.Commands).size(), GetParam().moveZCommands);
    EXPECT_FLOAT_EQ(printHeight, GetParam().height);
    if (GetParam().moveZCommands == 0) {
        EXPECT_TRUE(in.result.gcode.Commands.empty());
    }
}

// Each count is limited to 0 by itself: -1 and 1 still build one interface layer, where their sum
// would build none. The last case has the smallest int twice, which overflows if the counts are
// added first; it is written as -2147483647 - 1 because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Counts, RaftLayerCountTest,
                         testing::Values(LayerCountCase{0, 0, 0, 0}, LayerCountCase{-2, 0, 0, 0},
                                         LayerCountCase{-1, 1, 2, 0.8f}, LayerCountCase{3, -5, 6, 1.2f},
                                         LayerCountCase{-2147483647 - 1, -2147483647 - 1, 0, 0}));

class RaftSpacingTest : public testing::TestWithParam<float> {};

TEST_P(RaftSpacingTest, LayerWithoutUsableSpacingStillRises) {
    RaftInput in = ExampleProject();
    ProcessController& s = in.settings;
    s.RaftBaseDistance = GetParam();
    LayerPathState state;
    float printHeight = 0;
    double E = 0;
    MakeRaft(s, in.project, in.result, state, printHeight, E);
    EXPECT_TRUE(ExtrudedLines(in.result.gcode.Commands).empty());
    ASSERT_EQ(MoveZCommands(in.result.gcode.Commands).size(), 2u);
    EXPECT_EQ(printHeight, 0.4f);
}

// Distances that cannot step from one candidate to the next: 0 stays in place, -2.5 moves away
// from the end, NaN makes the comparisons false, and 1e-9 is lost when added to a float near -16.
// A loop stepping by 0 or 1e-9 would never end.
INSTANTIATE_TEST_SUITE_P(Spacings, RaftSpacingTest, testing::Values(0.0f, -2.5f, std::nanf(""), 1e-9f));

TEST(MakeRaft, CandidateThroughCornersIsSkippedWithoutBreakingTheZigzag) {
    // A 10 x 10 rectangle at 45 degrees, lines half the half length apart:
    // candidates at D = -B, -B/2, 0 and B/2.  The one at D = 0 runs along the
    // diagonal with its ends on two corners: four hits, no line.
    RaftInput in = ExampleProject();
    ProcessController& s = in.settings;
    in.project.projectMin = {0, 0, 0};
    in.project.projectMax = {10, 10, 1};
    s.RaftSize = 0;
    in.result.printOffset = {0, 0, 0};
    s.RaftRotation = 45;
    // Half the diagonal, 7.071, so the lines lie 3.536 apart. At D = -B/2 and B/2 the chord is 2 x
    // (7.071 - 3.536) = 7.071, the sqrt(50) expected below; the candidate at -B only touches a
    // corner.
    float halfLength = std::sqrt(2.0f) * 10 * 0.5f;
    s.RaftBaseDistance = halfLength * 0.5f;
    LayerPathState state;
    float printHeight = 0;
    double E = 0;
    MakeRaft(s, in.project, in.result, state, printHeight, E);

    std::vector<RaftLine> lines = ExtrudedLines(in.result.gcode.Commands);
    ASSERT_EQ(lines.size(), 2u);
    Vector3f first = lines[0].to - lines[0].from;
    Vector3f second = lines[1].to - lines[1].from;
    EXPECT_NEAR(first.length(), std::sqrt(50.0f), 1e-3);
    EXPECT_NEAR(second.length(), std::sqrt(50.0f), 1e-3);
    EXPECT_LT(Dot(first, second), 0);  // still opposite: the skipped diagonal did not flip
}

TEST(MakeRaft, InvertedProjectBoundsGiveOnlyTheHeightSteps) {
    RaftInput in = ExampleProject();
    ProcessController& s = in.settings;
    in.project.projectMin = {500, 500, 500};
    in.project.projectMax = {-500, -500, -500};
    s.RaftInterfaceLayerCount = 1;
    LayerPathState state;
    float printHeight = 0;
    double E = 0;
    MakeRaft(s, in.project, in.result, state, printHeight, E);
    // Two layers with two "Move Z" commands each and nothing more, so no travel or speed command
    // is left behind by the lines that were not drawn.
    EXPECT_EQ(in.result.gcode.Commands.size(), 4u);
    EXPECT_EQ(MoveZCommands(in.result.gcode.Commands).size(), 4u);
    EXPECT_FLOAT_EQ(printHeight, 0.8f);
}

TEST(MakeRaft, AppendsAfterWhatIsThere) {
    RaftInput in = ExampleProject();
    ProcessController& s = in.settings;
    in.result.gcode.Commands.resize(3);
    LayerPathState state;
    float printHeight = 0;
    double E = 0;
    MakeRaft(s, in.project, in.result, state, printHeight, E);
    EXPECT_GT(in.result.gcode.Commands.size(), 3u + 18u);
    EXPECT_EQ(in.result.gcode.Commands[3].Kind, SetSpeed);  // the first travel's speed command
}

TEST(MakeRaft, LayerAngleIsTurnedToRadiansWithTheDoublePrecisionPi) {
    // 225 degrees: the single-precision product 1.25f * pi differs from the
    // double product rounded to float, and the lines follow the latter.
    RaftInput in = ExampleProject();
    ProcessController& s = in.settings;
    s.RaftRotation = 225;
    LayerPathState state;
    float printHeight = 0;
    double E = 0;
    MakeRaft(s, in.project, in.result, state, printHeight, E);
    std::vector<RaftLine> lines = ExtrudedLines(in.result.gcode.Commands);
    ASSERT_FALSE(lines.empty());

    const float angle = static_cast<float>(225.0f / 180 * 3.14159265358979323846);
    // Makes sure the case can tell the two ways of rounding apart; were the angles equal, the test
    // would prove nothing.
    ASSERT_NE(angle, 225.0f / 180 * 3.14159265f);
    const Vector2f d(std::cos(angle), std::sin(angle)), p(-std::sin(angle), std::cos(angle));
    // The bounds and the steps below are computed in float and in this order because the results
    // are compared exactly; a shorter form, such as 10 for x0, may round differently.
    const float x0 = 0 - 1.33f + 11.33f, y0 = 0 - 1.33f + 11.33f;
    const float x1 = 20 + 1.33f + 11.33f, y1 = 10 + 1.33f + 11.33f;
    // The raft size cancels out, leaving 20 x 10, so C is (21.33, 16.33), the centre of the
    // rectangle from (10, 10) to (32.66, 22.66).
    const Vector2f extent((20 + 1.33f) - (0 + 1.33f), (10 + 1.33f) - (0 + 1.33f));
    const Vector2f C = Vector2f(11.33f, 11.33f) + extent / 2;
    const float B = std::sqrt(2.0f) * (std::max(x1, y1) - std::min(x0, y0)) * 0.5f;
    const Vector2f edges[4][2] = {
        {{x0, y0}, {x0, y1}}, {{x1, y1}, {x0, y1}}, {{x1, y1}, {x1, y0}}, {{x0, y0}, {x1, y0}}};
    for (float D = -B; D < B; D += 2.5f) {
        Vector2f a = C + d * B + p * D, b = C - d * B + p * D;
        std::vector<ScanLineHit> hits;
        for (const auto& edge : edges)
            if (std::optional<ScanLineHit> hit = IntersectScanLine(a, b, edge[0], edge[1])) hits.push_back(*hit);
        // Candidates that miss the rectangle or pass through corners give another number of hits
        // and draw no line. The first one with two hits has to be lines[0].
        if (hits.size() != 2) continue;
        if (hits[1].d < hits[0].d) std::swap(hits[0], hits[1]);
        // Compared exactly, because the two angles differ so little that a tolerance would accept
        // either.
        EXPECT_EQ(lines[0].from.x, hits[0].point.x);
        EXPECT_EQ(lines[0].from.y, hits[0].point.y);
        EXPECT_EQ(lines[0].to.x, hits[1].point.x);
        EXPECT_EQ(lines[0].to.y, hits[1].point.y);
        return;
    }
    // Reached only when no candidate has two hits; without it the test would pass with nothing
    // compared.
    ADD_FAILURE() << "no candidate line crosses the rectangle";
}
