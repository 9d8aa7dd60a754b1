/*
 * Checks the exact command lists that EmitMove and MakeLayerGCode append, and the index that
 * FindNearestUnused picks, for small moves and layers worked out by hand. The helpers build on
 * each other: PlainMoves gives the move settings, AcceleratedMoves and SwitchedExtruderMoves
 * switch on one flag in them, and Layers wraps them for a whole layer. Full lists go through
 * ExpectCommands, which compares them with literal values. The LayerPathState and the filament
 * total E are updated by the calls, so a test that makes several calls depends on their order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "slicer/LayerPath.h"

namespace {

const float z = 0.4f;

// Holds the fields of a GCodeCommand that vary between the tests. The extrusion is a running total
// or the move's own amount, depending on MoveSettings::incrementalE.
struct ExpectedCommand {
    GCodeKind kind;
    Vector3f position;
    float feedRate;
    float extrusion;
};

// Feed rates and extrusions are compared with ==, so an expected value must be exactly what the
// float arithmetic gives; lengths such as 1.5 and 8.5 have exact binary values.
void ExpectCommands(const std::vector<GCodeCommand>& actual, const std::vector<ExpectedCommand>& expected) {
    // Leaves this helper on a length mismatch, before the loop could index past the end of the
    // shorter list. The calling test itself carries on afterwards.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("command " + std::to_string(i));
        EXPECT_EQ(actual[i].Kind, expected[i].kind);
        EXPECT_EQ(actual[i].Position, expected[i].position);
        EXPECT_EQ(actual[i].FeedRate, expected[i].feedRate);
        EXPECT_EQ(actual[i].Extrusion, expected[i].extrusion);
        EXPECT_EQ(actual[i].Comment, "");
    }
}

// Moves from 1000 up to maxSpeedXY mm/minute, at full speed after 1.5 mm
// when accelerated, with E as a running total.
MoveSettings PlainMoves(float maxSpeedXY = 2300) {
    // acceleration and use3DGcode keep their defaults, and the plain tests rely on both being off.
    MoveSettings moves;
    moves.minSpeedXY = 1000;
    moves.maxSpeedXY = maxSpeedXY;
    moves.accelerationDistance = 1.5f;
    moves.incrementalE = true;
    return moves;
}

// With a maximum of 4000 the speed climbs by 3000 over the 1.5 mm, which is 2000 for each
// millimetre.
MoveSettings AcceleratedMoves(float maxSpeedXY) {
    MoveSettings moves = PlainMoves(maxSpeedXY);
    moves.acceleration = true;
    return moves;
}

// incrementalE is still on here, yet E is expected to stand still: in this mode the extruder is
// switched on and off and no filament is counted.
MoveSettings SwitchedExtruderMoves() {
    MoveSettings moves = PlainMoves();
    moves.use3DGcode = true;
    return moves;
}

// Layers of the moves with the layer change at 70 mm/minute.
LayerPathSettings Layers(const MoveSettings& moves = PlainMoves(), double extrusionFactor = 1) {
    // The retraction is left unset, so no FilamentMove is expected unless a test assigns one.
    LayerPathSettings layers;
    layers.move = moves;
    layers.speedZ = 70;
    layers.extrusionFactor = extrusionFactor;
    return layers;
}

// Emits one move with the acceleration example's speeds.
std::vector<GCodeCommand> AcceleratedMove(float length, float factor, bool incrementalE, double& E) {
    // The state is new for each call, so no earlier speed or position affects the list. E belongs
    // to the caller and does carry over from one call to the next.
    LayerPathState state;
    std::vector<GCodeCommand> commands;
    MoveSettings moves = AcceleratedMoves(4000);
    moves.incrementalE = incrementalE;
    EmitMove(state, {0, 0, z}, {length, 0, z}, factor, z, moves, commands, E);
    return commands;
}

Polygon Square(float size) {
    Polygon square;
    // The first point is not repeated at the end. The edge from (size, 0) back to (0, 0) is
    // implied, so four points give four edges.
    square.points = {{0, 0}, {0, size}, {size, size}, {size, 0}};  // clockwise seen from above
    return square;
}

}  // namespace

// Two ramps of 1.5 mm fit into 10 mm, so the line splits into a ramp up to 1.5, full speed up to
// 10 - 1.5 = 8.5 and a ramp down to 10. Each move carries the speed reached at its end and the
// filament used so far.
TEST(EmitMove, AcceleratedLineWithIncrementalE) {
    double E = 0;
    ExpectCommands(AcceleratedMove(10, 1, true, E), {{SetSpeed, {0, 0, z}, 1000, 0},
                                                     {LinearMove, {1.5f, 0, z}, 4000, 1.5f},
                                                     {LinearMove, {8.5f, 0, z}, 4000, 8.5f},
                                                     {LinearMove, {10, 0, z}, 1000, 10}});
    EXPECT_EQ(E, 10);
}

// The split is the same, but each extrusion is the piece's own length: 1.5, then 8.5 - 1.5 = 7,
// then 1.5.
TEST(EmitMove, AcceleratedLineWithPerMoveE) {
    double E = 0;
    ExpectCommands(AcceleratedMove(10, 1, false, E), {{SetSpeed, {0, 0, z}, 1000, 0},
                                                      {LinearMove, {1.5f, 0, z}, 4000, 1.5f},
                                                      {LinearMove, {8.5f, 0, z}, 4000, 7},
                                                      {LinearMove, {10, 0, z}, 1000, 1.5f}});
}

// Two full ramps need 3 mm, so a 2 mm line has no full-speed part. It turns at 1 mm, where the
// speed is 1000 + 3000 * 1 / 1.5 = 3000.
TEST(EmitMove, LineTooShortForFullSpeedPeaksInTheMiddle) {
    double E = 0;
    ExpectCommands(AcceleratedMove(2, 1, true, E), {{SetSpeed, {0, 0, z}, 1000, 0},
                                                    {LinearMove, {1, 0, z}, 3000, 1},
                                                    {LinearMove, {2, 0, z}, 1000, 2}});
    E = 0;
    // Factor 2 makes each 1 mm half take 2 of filament, and without the running total both halves
    // report just that.
    ExpectCommands(AcceleratedMove(2, 2, false, E), {{SetSpeed, {0, 0, z}, 1000, 0},
                                                     {LinearMove, {1, 0, z}, 3000, 2},
                                                     {LinearMove, {2, 0, z}, 1000, 2}});
}

// Factor 0 makes the move a travel, so with the running total each command repeats the 5 it began
// with.
TEST(EmitMove, AcceleratedTravelKeepsE) {
    double E = 5;
    ExpectCommands(AcceleratedMove(10, 0, true, E), {{SetSpeed, {0, 0, z}, 1000, 5},
                                                     {LinearMove, {1.5f, 0, z}, 4000, 5},
                                                     {LinearMove, {8.5f, 0, z}, 4000, 5},
                                                     {LinearMove, {10, 0, z}, 1000, 5}});
    EXPECT_EQ(E, 5);
    // E still holds 5 at this point. Without the running total the commands carry 0, and E itself
    // is brought back to 0.
    ExpectCommands(AcceleratedMove(2, 0, false, E), {{SetSpeed, {0, 0, z}, 1000, 0},
                                                     {LinearMove, {1, 0, z}, 3000, 0},
                                                     {LinearMove, {2, 0, z}, 1000, 0}});
    EXPECT_EQ(E, 0);
}

// The first move is 5 long (a 3-4-5 triangle), so E goes 2 + 5 = 7, then 7 + 6 * 0.5 = 10, then 10
// + 3 = 13. The second move finds its 2300 in state.LastCommand and adds no speed command; the
// third runs at 3000 and needs one, which stands at that move's start.
TEST(EmitMove, PlainMoveSetsTheSpeedOnlyWhenItChanges) {
    LayerPathState state;
    std::vector<GCodeCommand> commands;
    double E = 2;
    EmitMove(state, {0, 0, z}, {3, 4, z}, 1, z, PlainMoves(), commands, E);
    EmitMove(state, {3, 4, z}, {3, 10, z}, 0.5f, z, PlainMoves(), commands, E);
    EmitMove(state, {3, 10, z}, {0, 10, z}, 1, z, PlainMoves(3000), commands, E);
    ExpectCommands(commands, {{SetSpeed, {0, 0, z}, 2300, 2},
                              {LinearMove, {3, 4, z}, 2300, 7},
                              {LinearMove, {3, 10, z}, 2300, 10},
                              {SetSpeed, {3, 10, z}, 3000, 10},
                              {LinearMove, {0, 10, z}, 3000, 13}});
    EXPECT_EQ(state.LastCommand.Position, Vector3f(0, 10, z));
    EXPECT_EQ(state.LastCommand.FeedRate, 3000);
}

TEST(EmitMove, PlainSpeedCommandStandsAtTheLayerHeight) {
    // The speed command takes the layer's z; the extrusion is measured from it.
    LayerPathState state;
    std::vector<GCodeCommand> commands;
    double E = 0;
    MoveSettings moves = PlainMoves();
    moves.incrementalE = false;
    // Measured from (0, 0, 0) the length would be about 3.03; measured from the layer's height it
    // is exactly 3.
    EmitMove(state, {0, 0, 0}, {3, 0, z}, 1, z, moves, commands, E);
    ExpectCommands(commands, {{SetSpeed, {0, 0, z}, 2300, 0}, {LinearMove, {3, 0, z}, 2300, 3}});
}

// The group switches the extruder off, moves to the start, switches it on, moves to the end and
// switches it off. Both moves run at the minimum of 1000 rather than 2300, and E stays at 4
// although the factor is 1.
TEST(EmitMove, SwitchedExtruderGroupLeavesECounted) {
    LayerPathState state;
    std::vector<GCodeCommand> commands;
    double E = 4;
    EmitMove(state, {1, 2, z}, {5, 2, z}, 1, z, SwitchedExtruderMoves(), commands, E);
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].Kind, ExtruderOff);
    EXPECT_EQ(commands[1].Kind, LinearMove3D);
    EXPECT_EQ(commands[1].Position, Vector3f(1, 2, z));
    EXPECT_EQ(commands[1].FeedRate, 1000);
    EXPECT_EQ(commands[1].Extrusion, 4);
    EXPECT_EQ(commands[2].Kind, ExtruderOn);
    EXPECT_EQ(commands[3].Kind, LinearMove3D);
    EXPECT_EQ(commands[3].Position, Vector3f(5, 2, z));
    EXPECT_EQ(commands[3].FeedRate, 1000);
    EXPECT_EQ(commands[3].Extrusion, 4);
    EXPECT_EQ(commands[4].Kind, ExtruderOff);
    EXPECT_EQ(E, 4);
}

// With both flags on, the result must be the four-command ramp and not the five-command extruder
// group. The count and the first kind tell the two apart.
TEST(EmitMove, AccelerationWinsOverSwitchedExtruder) {
    LayerPathState state;
    std::vector<GCodeCommand> commands;
    double E = 0;
    MoveSettings moves = AcceleratedMoves(4000);
    moves.use3DGcode = true;
    EmitMove(state, {0, 0, z}, {10, 0, z}, 1, z, moves, commands, E);
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].Kind, SetSpeed);
}

struct ShortMoveCase {
    Vector3f from;
    Vector3f to;
};

class ShortMoveTest : public testing::TestWithParam<ShortMoveCase> {};

// The length check must hold whichever mode is chosen, so each case runs under the four
// combinations of the two flags. A dropped move must leave E and state.LastCommand alone, or the
// next move would build on a command that was never written.
TEST_P(ShortMoveTest, AppendsNothingAndKeepsTheState) {
    for (bool acceleration : {false, true}) {
        for (bool use3D : {false, true}) {
            LayerPathState state;
            std::vector<GCodeCommand> commands;
            double E = 1;
            MoveSettings moves = PlainMoves();
            moves.acceleration = acceleration;
            moves.use3DGcode = use3D;
            EmitMove(state, GetParam().from, GetParam().to, 1, z, moves, commands, E);
            EXPECT_TRUE(commands.empty());
            EXPECT_EQ(E, 1);
            // The cases start near (1, 1), so a state updated by mistake would differ from the
            // origin of a new one.
            EXPECT_EQ(state.LastCommand.Position, Vector3f(0, 0, 0));
        }
    }
}

// The lengths are 0, 0.04, about 0.042 (0.03 in both x and y) and 0.049 in height alone, each
// below the limit of 0.05.
INSTANTIATE_TEST_SUITE_P(Moves, ShortMoveTest,
                         testing::Values(ShortMoveCase{{1, 1, z}, {1, 1, z}}, ShortMoveCase{{1, 1, z}, {1.04f, 1, z}},
                                         ShortMoveCase{{1, 1, z}, {1.03f, 1.03f, z}},
                                         ShortMoveCase{{1, 1, z}, {1, 1, z + 0.049f}}));

// used runs parallel to points, and expected is an index into them, or -1 when no point qualifies.
struct NearestCase {
    std::vector<Vector3f> points;
    std::vector<bool> used;
    Vector3f p;
    int expected;
};

class FindNearestUnusedTest : public testing::TestWithParam<NearestCase> {};

TEST_P(FindNearestUnusedTest, PicksTheClosestFreePoint) {
    EXPECT_EQ(FindNearestUnused(GetParam().points, GetParam().used, GetParam().p), GetParam().expected);
}

// In the second case the distances are 5, 1 and 3, so index 1 wins; once it is marked as used,
// index 2 follows. In the last case the distances are 3 and 2, while x and y alone would give 0
// and 2 and pick index 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindNearestUnusedTest,
    testing::Values(NearestCase{{}, {}, {0, 0, 0}, -1},
                    NearestCase{{{5, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {false, false, false}, {0, 0, 0}, 1},
                    NearestCase{{{5, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {false, true, false}, {0, 0, 0}, 2},
                    NearestCase{{{5, 0, 0}, {1, 0, 0}}, {true, true}, {0, 0, 0}, -1},
                    // Ties go to the lower index.
                    NearestCase{{{0, 2, 0}, {2, 0, 0}, {0, -2, 0}}, {false, false, false}, {0, 0, 0}, 0},
                    // Points 1000000 or more away are never found.
                    NearestCase{{{1000000, 0, 0}}, {false}, {0, 0, 0}, -1},
                    NearestCase{{{999999, 0, 0}}, {false}, {0, 0, 0}, 0},
                    // The height counts too.
                    NearestCase{{{0, 0, 3}, {2, 0, 0}}, {false, false}, {0, 0, 0}, 1}));

// LastLayerZ stays at 0.4 because nothing was printed at 0.8, so the next layer change would still
// start from 0.4. LastPosition keeps its x and y but takes the new height.
TEST(MakeLayerGCode, EmptyLayerAppendsOnlyTheLayerChange) {
    LayerPathState state;
    state.LastLayerZ = 0.4f;
    state.LastPosition = {7, 8, 0.4f};
    std::vector<GCodeCommand> commands;
    double E = 12;
    MakeLayerGCode(state, E, CuttingPlane(), {}, commands, 0.8f, Layers());
    // A layer change is three commands: the Z speed at the old height, the move to the new height,
    // and the minimum XY speed, which is again given with the old height.
    ExpectCommands(commands, {{SetSpeed, {0, 0, 0.4f}, 70, 12},
                              {LayerChange, {0, 0, 0.8f}, 70, 12},
                              {SetSpeed, {0, 0, 0.4f}, 1000, 12}});
    EXPECT_EQ(state.LastLayerZ, 0.4f);
    EXPECT_EQ(state.LastPosition, Vector3f(7, 8, 0.8f));
    EXPECT_EQ(E, 12);
}

// A new state has no earlier layer, so the layer's own height takes the place of the old one. Here
// LastLayerZ is set even though the layer is empty.
TEST(MakeLayerGCode, FirstLayerStartsFromItsOwnHeight) {
    LayerPathState state;
    std::vector<GCodeCommand> commands;
    double E = 0;
    MakeLayerGCode(state, E, CuttingPlane(), {}, commands, 0.3f, Layers());
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].Position.z, 0.3f);
    EXPECT_EQ(commands[2].Position.z, 0.3f);
    EXPECT_EQ(state.LastLayerZ, 0.3f);
}

// The nozzle starts at (0, 0), which is a corner, so no travel is needed. After the layer change
// come one speed command and four edges; the last edge returns to (0, 0), and E grows by 10 for
// each edge.
TEST(MakeLayerGCode, SquareShellIsOneContinuousLoop) {
    LayerPathState state;
    state.LastLayerZ = 0.2f;
    CuttingPlane plane;
    plane.offsetPolygons = {Square(10)};
    std::vector<GCodeCommand> commands;
    double E = 0;
    MakeLayerGCode(state, E, plane, {}, commands, z, Layers());
    ExpectCommands(commands, {{SetSpeed, {0, 0, 0.2f}, 70, 0},
                              {LayerChange, {0, 0, z}, 70, 0},
                              {SetSpeed, {0, 0, 0.2f}, 1000, 0},
                              {SetSpeed, {0, 0, z}, 2300, 0},
                              {LinearMove, {0, 10, z}, 2300, 10},
                              {LinearMove, {10, 10, z}, 2300, 20},
                              {LinearMove, {10, 0, z}, 2300, 30},
                              {LinearMove, {0, 0, z}, 2300, 40}});
    EXPECT_EQ(state.LastLayerZ, z);
    EXPECT_EQ(state.LastPosition, Vector3f(0, 0, z));
    EXPECT_EQ(E, 40);
}

// From (0, 0) the end (5, 0) is nearer than (10, 0), so the first line is printed against its
// stored order. Each line is 5 mm long and takes 5 * 2 = 10 of filament.
TEST(MakeLayerGCode, LinesStartAtTheNearerEndWithTravelBetween) {
    LayerPathState state;
    state.LastCommand.FeedRate = 2300;  // speed already set: no speed command
    std::vector<GCodeCommand> commands;
    double E = 0;
    std::vector<Vector2f> infill = {{10, 0}, {5, 0}, {5, 3}, {10, 3}};
    MoveSettings moves = PlainMoves();
    moves.incrementalE = false;
    MakeLayerGCode(state, E, CuttingPlane(), infill, commands, z, Layers(moves, 2));
    // Drops the three layer-change commands. The last of them sets 1000, but it does not replace
    // the 2300 kept in state.LastCommand, so the lines after it need no speed command.
    commands.erase(commands.begin(), commands.begin() + 3);
    ExpectCommands(commands, {{LinearMove, {5, 0, z}, 2300, 0},    // travel to the nearer end
                              {LinearMove, {10, 0, z}, 2300, 10},  // the line, twice its length
                              {LinearMove, {10, 3, z}, 2300, 0},   // travel: (10, 3) is nearer than (5, 3)
                              {LinearMove, {5, 3, z}, 2300, 10}});
}

// The nozzle already stands on (20, 20) and 2300 is preset, so neither a travel nor a speed
// command comes first, and command 3 is the infill line itself.
TEST(MakeLayerGCode, InfillComesBeforeTheShellAndAnUnpairedPointIsIgnored) {
    LayerPathState state;
    state.LastPosition = {20, 20, 0};
    state.LastCommand.FeedRate = 2300;
    CuttingPlane plane;
    plane.offsetPolygons = {Square(1)};
    std::vector<Vector2f> infill = {{20, 20}, {20, 25}, {0, 0}};
    std::vector<GCodeCommand> commands;
    double E = 0;
    MakeLayerGCode(state, E, plane, infill, commands, z, Layers());
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(commands[3].Position, Vector3f(20, 25, z));  // the infill line from the nozzle's point
    EXPECT_EQ(commands[4].Extrusion, 5);                   // then the travel to the square
    EXPECT_EQ(commands.back().Extrusion, 9);               // whose four edges add 4
}

// The 0.03 mm line is too short to emit, yet the layer counts as printed: LastPosition goes to the
// line's far end and LastLayerZ takes the layer's height.
TEST(MakeLayerGCode, ShortLineMovesTheNozzleWithoutCommands) {
    LayerPathState state;
    std::vector<GCodeCommand> commands;
    double E = 0;
    std::vector<Vector2f> infill = {{0, 0}, {0.03f, 0}};
    MakeLayerGCode(state, E, CuttingPlane(), infill, commands, z, Layers());
    EXPECT_EQ(commands.size(), 3u);
    EXPECT_EQ(state.LastPosition, Vector3f(0.03f, 0, z));
    EXPECT_EQ(state.LastLayerZ, z);
}

TEST(MakeLayerGCode, Use3DGivesFiveCommandsPerMove) {
    LayerPathState state;
    std::vector<GCodeCommand> commands;
    double E = 0;
    std::vector<Vector2f> infill = {{5, 0}, {9, 0}};
    MakeLayerGCode(state, E, CuttingPlane(), infill, commands, z, Layers(SwitchedExtruderMoves()));
    // Layer change, then the travel to (5, 0) and the line, five commands each.
    ASSERT_EQ(commands.size(), 13u);
    const GCodeKind group[5] = {ExtruderOff, LinearMove3D, ExtruderOn, LinearMove3D, ExtruderOff};
    // Adding 3 skips the layer change. The move to the target is the fourth command of each group,
    // hence the indices 3 + 3 = 6 and 3 + 5 + 3 = 11 below.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(commands[3 + i].Kind, group[i % 5]) << i;
    EXPECT_EQ(commands[6].Position, Vector3f(5, 0, z));
    EXPECT_EQ(commands[11].Position, Vector3f(9, 0, z));
    EXPECT_EQ(E, 0);
}

// The travel and the line are ramped alike, and each begins with its own speed command even where
// 1000 is already set. The travel keeps E at 3; the line adds 1.5, 7 and 1.5, ending at 13.
TEST(MakeLayerGCode, TravelWithAcceleration) {
    LayerPathState state;
    std::vector<GCodeCommand> commands;
    double E = 3;
    std::vector<Vector2f> infill = {{10, 0}, {20, 0}};
    MakeLayerGCode(state, E, CuttingPlane(), infill, commands, z, Layers(AcceleratedMoves(4000)));
    commands.erase(commands.begin(), commands.begin() + 3);
    ExpectCommands(commands, {{SetSpeed, {0, 0, z}, 1000, 3},
                              {LinearMove, {1.5f, 0, z}, 4000, 3},
                              {LinearMove, {8.5f, 0, z}, 4000, 3},
                              {LinearMove, {10, 0, z}, 1000, 3},
                              {SetSpeed, {10, 0, z}, 1000, 3},
                              {LinearMove, {11.5f, 0, z}, 4000, 4.5f},
                              {LinearMove, {18.5f, 0, z}, 4000, 11.5f},
                              {LinearMove, {20, 0, z}, 1000, 13}});
}

// Only the command list is cleared between the layers. E therefore begins the second one at 10,
// and its layer change starts from 0.4, the height the first one left.
TEST(MakeLayerGCode, StateCarriesOverToTheNextLayer) {
    LayerPathState state;
    std::vector<GCodeCommand> commands;
    double E = 0;
    std::vector<Vector2f> line = {{0, 0}, {10, 0}};
    MakeLayerGCode(state, E, CuttingPlane(), line, commands, 0.4f, Layers());
    commands.clear();
    MakeLayerGCode(state, E, CuttingPlane(), line, commands, 0.8f, Layers());
    // The nozzle stands at (10, 0): the line is printed backwards, with no travel and no new speed.
    ExpectCommands(commands, {{SetSpeed, {0, 0, 0.4f}, 70, 10},
                              {LayerChange, {0, 0, 0.8f}, 70, 10},
                              {SetSpeed, {0, 0, 0.4f}, 1000, 10},
                              {LinearMove, {0, 0, 0.8f}, 2300, 20}});
}

namespace {

// incrementalE also tells the test how to read the extrusions, and minTravel is set against the 10
// mm travel between the two lines.
struct RetractionCase {
    const char* name;
    bool incrementalE;
    bool use3D;
    float minTravel;
    int pulls;  // retractions expected: at the layer change and before the long travel
};

// Two lines 10 mm apart: a long travel between them.
std::vector<GCodeCommand> TwoLinesWithRetraction(const RetractionCase& c, double& E) {
    // The nozzle starts on an end of the first line, so the travel from (10, 0) to (10, 10) is the
    // only one. Its 10 mm are above a minimum of 1.5 and below one of 20.
    LayerPathState state;
    state.LastPosition = {0, 0, z};
    state.LastLayerZ = 0.2f;
    std::vector<GCodeCommand> commands;
    std::vector<Vector2f> infill = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    MoveSettings moves = PlainMoves();
    moves.incrementalE = c.incrementalE;
    moves.use3DGcode = c.use3D;
    LayerPathSettings layers = Layers(moves, 0.5);
    // 0.8 is the length pulled back, 2100 the feed rate of the filament moves, and the last value
    // the shortest travel that retracts.
    layers.retraction = Retraction{0.8f, 2100, c.minTravel};
    MakeLayerGCode(state, E, CuttingPlane(), infill, commands, z, layers);
    return commands;
}

}  // namespace

// In the first case the totals run 5, 4.2 (pulled at the layer change), 5 (pushed back), 10 (first
// line), 9.2 (pulled for the travel), 10 (pushed back) and 15 (second line).
TEST(MakeLayerGCode, RetractsAtTheLayerChangeAndOnLongTravelsAndPushesBackBeforeExtruding) {
    const RetractionCase cases[] = {
        {"running total", true, false, 1.5f, 2},
        {"own amounts", false, false, 1.5f, 2},
        {"travel too short to retract", true, false, 20, 1},
        {"switched extruder counts no E", true, true, 1.5f, 0},
    };
    for (const RetractionCase& c : cases) {
        double E = 5;
        std::vector<GCodeCommand> commands = TwoLinesWithRetraction(c, E);
        int pulls = 0;
        double pulled = 0, previousE = 5, extruded = 0;
        for (size_t i = 0; i < commands.size(); ++i) {
            const GCodeCommand& command = commands[i];
            double amount = c.incrementalE ? command.Extrusion - previousE : command.Extrusion;
            if (command.Kind == FilamentMove) {
                EXPECT_EQ(command.FeedRate, 2100) << c.name;
                if (amount < 0) ++pulls;
                // pulled is the length held back at this moment: a negative amount raises it to
                // 0.8, and the push back returns it to 0.
                pulled -= amount;
                EXPECT_NEAR(std::abs(amount), 0.8, 1e-6) << c.name << ", command " << i;
            } else if (command.Kind == LinearMove && amount > 0) {
                EXPECT_NEAR(pulled, 0, 1e-6) << c.name << ": extrudes with the filament pulled back, command " << i;
                extruded += amount;
            }
            // previousE follows the kinds that carry filament, so the next amount is the
            // difference between two neighbouring totals.
            if (command.Kind == LinearMove || command.Kind == FilamentMove) previousE = command.Extrusion;
        }
        EXPECT_EQ(pulls, c.pulls) << c.name;
        EXPECT_NEAR(pulled, 0, 1e-6) << c.name << ": the last line ends pushed back";
        // The switched extruder emits LinearMove3D, which the loop does not add up, so there is no
        // total to compare.
        if (!c.use3D) {
            EXPECT_NEAR(extruded, 10, 1e-5) << c.name << ": two 10 mm lines at 0.5";
        }
    }
}

// With no line to print, no extrusion would follow to push the filament back, so the layer change
// keeps its three commands and nothing stays retracted.
TEST(MakeLayerGCode, ALayerWithoutLinesDoesNotRetract) {
    LayerPathState state;
    state.LastLayerZ = 0.2f;
    std::vector<GCodeCommand> commands;
    double E = 0;
    LayerPathSettings layers = Layers();
    layers.retraction = Retraction{0.8f, 2100, 1.5f};
    MakeLayerGCode(state, E, CuttingPlane(), {}, commands, z, layers);
    EXPECT_EQ(commands.size(), 3u);
    EXPECT_EQ(state.RetractedLength, 0);
}

// A travel too short to emit leaves the nozzle behind; the next line's
// filament is measured from where the nozzle is.
TEST(MakeLayerGCode, FilamentIsMeasuredFromTheNozzleAfterATravelTooShortToEmit) {
    LayerPathState state;
    std::vector<GCodeCommand> commands;
    double E = 0;
    // The gap from 10 to 10.03 is below 0.05, so its travel is not emitted and the second line
    // really runs from 10 to 20.
    std::vector<Vector2f> lines = {{0, 0}, {10, 0}, {10.03f, 0}, {20, 0}};
    MakeLayerGCode(state, E, CuttingPlane(), lines, commands, z, Layers());
    EXPECT_NEAR(E, 20, 1e-5);  // 10 + 10, not 10 + 9.97
}

// A small loop of edges each shorter than 0.05 (a thin pin's shell) is
// still printed: the moves are left out only until the nozzle would go 0.05.
TEST(MakeLayerGCode, ALoopOfEdgesTooShortToEmitOneByOneIsStillPrinted) {
    CuttingPlane plane;
    Polygon pin;
    const double pi = 3.14159265358979323846;
    // Each edge is 2 * 0.15 * sin(pi / 24), about 0.039 long. One alone is too short to emit, but
    // two together span about 0.078 and give a move.
    for (int i = 0; i < 24; ++i) {
        double angle = -2 * pi * i / 24;  // clockwise
        pin.points.emplace_back(static_cast<float>(5 + 0.15 * std::cos(angle)),
                                static_cast<float>(5 + 0.15 * std::sin(angle)));
    }
    plane.offsetPolygons = {pin};
    LayerPathState state;
    state.LastPosition = {5.15f, 5, z};
    state.Nozzle = state.LastPosition;  // where the layer before left it
    state.NozzleKnown = true;
    std::vector<GCodeCommand> commands;
    double E = 0;
    MakeLayerGCode(state, E, plane, {}, commands, z, Layers());
    // Moves that each span two edges cut the corners a little: twelve of them add up to about
    // 0.932 against a perimeter of 0.940, well within the 0.05 allowed.
    double perimeter = 24 * 2 * 0.15 * std::sin(pi / 24);
    EXPECT_NEAR(E, perimeter, 0.05);
    EXPECT_GT(commands.size(), 3u + 10);
}
