// The layers of a job as the layer view steps through them: where each
// begins and ends in the command list, and what the view draws of one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gcode/GCode.h"
#include "gcode/GCodeLayers.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

namespace {

struct ExpectedLayer {
    std::size_t first, end;
    float z;
};

struct LayersCase {
    const char* name;
    const char* gcode;
    std::vector<ExpectedLayer> layers;
};

// Every file is read as the window reads it; the command indexes below count
// the G0/G1 lines only.
const LayersCase kCases[] = {
    {"no commands", "", {}},
    {"comments and travel only", "; start\nG28\nG1 Z5 F3000\nG1 X10 Y10\nG0 X20 Y20 Z0.2\n", {}},
    {"extruding in place is no layer", "G1 Z0.3\nG1 E5\nG1 Z0.2\nG1 X10 E6\n", {{0, 4, 0.2f}}},
    {"one layer", "G1 Z0.2 F600\nG1 X10 Y0 E1\nG1 X10 Y10 E2\n", {{0, 3, 0.2f}}},
    // The first layer takes the start moves; the second begins at its Z move.
    {"start moves, then two layers",
     "G28\nG1 Z5 F3000\nG1 X5 Y5\nG1 Z0.2\nG1 X10 E1\nG1 Y10 E2\nG1 Z0.4\nG1 X5 E3\nG1 Y5 E4\n",
     {{0, 5, 0.2f}, {5, 8, 0.4f}}},
    // A prime line above the first layer is printed first: a layer of its own.
    {"prime line at 0.3 before the first layer at 0.2",
     "G1 Z0.3\nG1 X10 Y5\nG1 X110 E15\nG1 Z2\nG1 X20 Y20\nG1 Z0.2\nG1 X30 E16\nG1 Z0.4\nG1 X20 E17\n",
     {{0, 3, 0.3f}, {3, 7, 0.2f}, {7, 9, 0.4f}}},
    // Per-move E with retractions; the nozzle lifts 0.4 mm for every travel.
    // The hop within the first layer begins none; the hop after it belongs
    // to the second, which it leads to.
    {"Z-hop within and between layers",
     "M83\nG1 Z0.2\nG1 X10 E0.5\nG1 E-0.8\nG1 Z0.6\nG1 X20 Y10\nG1 Z0.2\nG1 E0.8\nG1 X30 E0.4\n"
     "G1 E-0.8\nG1 Z0.8\nG1 X0 Y0\nG1 Z0.4\nG1 E0.8\nG1 X10 E0.5\n",
     {{0, 9, 0.2f}, {9, 14, 0.4f}}},
    // Running totals: travels that repeat E lay nothing, wherever they go.
    {"absolute E with the total repeated on travels",
     "G1 Z0.2\nG1 X10 E1\nG1 Z1 E1\nG1 X0 Y10 E1\nG1 Z0.2 E1\nG1 X10 E2\nG1 Z0.4 E2\nG1 X0 E3\n",
     {{0, 6, 0.2f}, {6, 8, 0.4f}}},
    // One object after another: back down to 0.2 is a new layer.
    {"Z going down for a second object",
     "G1 Z0.2\nG1 X10 E1\nG1 Z0.4\nG1 X0 E2\nG1 Z10\nG1 X50\nG1 Z0.2\nG1 X60 E3\n",
     {{0, 2, 0.2f}, {2, 4, 0.4f}, {4, 8, 0.2f}}},
    {"heights within a micrometre are one",
     "G1 Z0.2\nG1 X10 E1\nG1 Z0.2000004\nG1 X20 E2\n", {{0, 4, 0.2f}}},
};

class GCodeLayersTest : public testing::Test {
protected:
    std::vector<GCodeLayer> LayersOf(const std::string& content) {
        std::string path = dir.file("job.gcode");
        WriteFileBytes(path, content);
        GCode gcode;
        EXPECT_EQ(gcode.Read(path, nullptr), "");
        return FindLayers(gcode.Commands);
    }

    TempDir dir;
};

TEST_F(GCodeLayersTest, LayersRunFromTheMoveThatLeavesTheLastHeight) {
    for (const LayersCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<GCodeLayer> layers = LayersOf(c.gcode);
        ASSERT_EQ(layers.size(), c.layers.size());
        for (std::size_t i = 0; i < layers.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(layers[i].commands.first, c.layers[i].first);
            EXPECT_EQ(layers[i].commands.end, c.layers[i].end);
            EXPECT_FLOAT_EQ(layers[i].z, c.layers[i].z);
        }
    }
}

GCodeCommand Command(GCodeKind kind, float x, float y, float z, double e = 0) {
    GCodeCommand command;
    command.Kind = kind;
    command.Position = Vector3f(x, y, z);
    command.Extrusion = e;
    return command;
}

// The conversion's own commands as they stand after rendering: the speed
// and layer change commands carry the position before them, E is per move.
TEST(GCodeLayers, AConversionsLayersBeginAtTheirLayerChange) {
    std::vector<GCodeCommand> commands = {
        Command(SetSpeed, 20, 20, 0.4f),     Command(LayerChange, 20, 20, 0.4f),
        Command(SetSpeed, 20, 20, 0.4f),     Command(LinearMove, 10, 10, 0.4f),
        Command(LinearMove, 30, 10, 0.4f, 1.2), Command(LinearMove, 30, 30, 0.4f, 1.2),
        Command(FilamentMove, 30, 30, 0.4f, -1), Command(SetSpeed, 30, 30, 0.4f),
        Command(LayerChange, 30, 30, 0.8f),  Command(SetSpeed, 30, 30, 0.8f),
        Command(FilamentMove, 30, 30, 0.8f, 1), Command(LinearMove, 10, 30, 0.8f, 1.2),
    };
    std::vector<GCodeLayer> layers = FindLayers(commands);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].commands.first, 0u);
    EXPECT_EQ(layers[0].commands.end, 8u);
    EXPECT_EQ(layers[1].commands.first, 8u);
    EXPECT_EQ(layers[1].commands.end, commands.size());
    EXPECT_FLOAT_EQ(layers[1].z, 0.8f);
}

// An M101/M103 extruder lays with its 3D moves while it runs.
TEST(GCodeLayers, SwitchedExtruderMovesLayWhileItRuns) {
    std::vector<GCodeCommand> commands = {
        Command(LinearMove3D, 10, 10, 0.4f), Command(ExtruderOn, 10, 10, 0.4f),
        Command(LinearMove3D, 20, 10, 0.4f), Command(ExtruderOff, 20, 10, 0.4f),
        Command(LinearMove3D, 20, 20, 0.8f), Command(ExtruderOn, 20, 20, 0.8f),
        Command(LinearMove3D, 10, 20, 0.8f), Command(ExtruderOff, 10, 20, 0.8f),
    };
    std::vector<GCodeLayer> layers = FindLayers(commands);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].commands.end, 4u);
    EXPECT_EQ(layers[1].commands.first, 4u);
    EXPECT_EQ(layers[1].commands.end, 8u);
    commands.erase(commands.begin() + 1);  // never switched on below 0.8
    EXPECT_EQ(FindLayers(commands).size(), 1u);
}

TEST(GCodeLayers, TheViewDrawsOneLayerOrAllUpToIt) {
    const std::vector<GCodeLayer> layers = {{{0, 5}, 0.2f}, {{5, 8}, 0.4f}, {{8, 12}, 0.6f}};
    struct Case {
        int number;
        bool alone;
        std::optional<std::size_t> first, end;  // none: the whole job
    };
    const Case cases[] = {
        {0, false, {}, {}}, {0, true, {}, {}},   {-3, true, {}, {}}, {1, true, 0, 5},
        {1, false, 0, 5},   {2, true, 5, 8},     {2, false, 0, 8},   {3, false, 0, 12},
        {3, true, 8, 12},   {9, true, 8, 12},    {9, false, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << (c.alone ? " alone" : " and below"));
        std::optional<CommandRange> range = LayerViewCommands(layers, c.number, c.alone);
        ASSERT_EQ(range.has_value(), c.first.has_value());
        if (!range) continue;
        EXPECT_EQ(range->first, *c.first);
        EXPECT_EQ(range->end, *c.end);
    }
    EXPECT_FALSE(LayerViewCommands({}, 1, true));
}

TEST(GCodeLayers, StepsStopAtTheEnds) {
    struct Case {
        int layer, step, count, expected;
    };
    const Case cases[] = {
        {0, 1, 5, 1}, {0, -1, 5, 5}, {3, 1, 5, 4}, {3, -1, 5, 2}, {5, 1, 5, 5},
        {1, -1, 5, 1}, {0, 1, 0, 0}, {0, -1, 0, 0}, {4, 1, 0, 4}, {8, 1, 5, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SteppedLayer(c.layer, c.step, c.count), c.expected)
            << c.layer << " by " << c.step << " of " << c.count;
}

}  // namespace
