/*
 * Checks how single lines take over where a part is too narrow for its shell, from plane to
 * G-code. A section outline becomes a CuttingPlane, gets its inset loops from one of two shell
 * makers, and goes to ThinWallMoves, which returns rated lines and may also take loops out of the
 * plane. Loop counts are therefore read before that call. The last test starts one stage later and
 * hands MakeLayerGCode a rated line of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "settings/ProcessController.h"
#include "slicer/Bead.h"
#include "slicer/LayerPath.h"
#include "slicer/Perimeters.h"
#include "slicer/Shrink.h"
#include "slicer/ThinWallPath.h"
#include "SlicerFixtures.h"

namespace {

constexpr double kPi = 3.14159265358979;

Polygon Pin(float cx, float cy, float diameter) {
    Polygon pin;
    for (int i = 0; i < 32; ++i) {
        double angle = -2 * kPi * i / 32;  // clockwise
        // The corners lie on the circle, so the pin is slightly narrower across its flats: 0.75
        // gives about 0.746, still over one 0.7 line.
        pin.points.push_back({float(cx + diameter / 2 * std::cos(angle)), float(cy + diameter / 2 * std::sin(angle))});
    }
    return pin;
}

// The plane as the conversion hands it over: its shell, or its loops.
CuttingPlane ShelledPlane(const ProcessController& s, std::vector<Polygon> outlines) {
    CuttingPlane plane = PlaneOf(std::move(outlines));
    // Both branches fill offsetPolygons, so a test can run the same outline through either kind of
    // shell just by changing PerimeterCount.
    if (s.PerimeterCount > 0)
        plane.offsetPolygons = MakePerimeters(plane.polygons, s.ExtrudedMaterialWidth, s.LayerThickness,
                                              s.PerimeterCount).loops;
    else
        ShrinkFast(plane, s.ExtrudedMaterialWidth / 2, 0, false, s.ShellCount);
    return plane;
}

TEST(ThinWallMovesTest, NarrowLinesGetTheFilamentOfTheirWidth) {
    for (int perimeterCount : {0, 2}) {
        ProcessController s;  // 0.7 wide, 0.4 high
        s.PerimeterCount = perimeterCount;
        CuttingPlane plane = ShelledPlane(s, {Rectangle(0, 0, 10, 0.5f)});
        std::vector<RatedLine> moves = ThinWallMoves(s, plane, 2.0);
        ASSERT_FALSE(moves.empty()) << perimeterCount;
        // The 2.0 handed in is the factor of a full line. A narrow line gets it scaled by the
        // ratio of bead areas, not of widths.
        for (const RatedLine& move : moves)
            EXPECT_NEAR(move.extrusionFactor, 2.0 * BeadArea(0.5f, 0.4f) / BeadArea(0.7f, 0.4f), 1e-4) << perimeterCount;
    }
}

TEST(ThinWallMovesTest, ShellLoopShorterThanALineGivesWayToALineThroughThePin) {
    struct Case {
        std::string name;
        int perimeterCount;
        float diameter;
        bool lineInstead;
    };
    // The loop is one line width smaller than the pin: 0.75 leaves 0.05 across, about 0.16 round
    // and shorter than the 0.7 line, while 1.2 leaves 0.5 across.
    const Case cases[] = {
        {"0.75 pin, shell", 0, 0.75f, true},     // its shell loop is 0.05 across
        {"0.75 pin, loops", 2, 0.75f, true},
        {"1.2 pin, shell", 0, 1.2f, false},      // a loop 1.6 long
        {"1.2 pin, loops", 2, 1.2f, false},
    };
    for (const Case& c : cases) {
        ProcessController s;
        s.PerimeterCount = c.perimeterCount;
        CuttingPlane plane = ShelledPlane(s, {Pin(5, 5, c.diameter)});
        size_t loopsBefore = plane.offsetPolygons.size();
        // Without a loop to begin with, the check below that the loops are gone would prove
        // nothing.
        ASSERT_GT(loopsBefore, 0u) << c.name;
        std::vector<RatedLine> moves = ThinWallMoves(s, plane, 1.0);
        if (!c.lineInstead) {
            EXPECT_TRUE(moves.empty()) << c.name;
            EXPECT_EQ(plane.offsetPolygons.size(), loopsBefore) << c.name;
            continue;
        }
        EXPECT_TRUE(plane.offsetPolygons.empty()) << c.name;
        ASSERT_EQ(moves.size(), 1u) << c.name;
        Vector2f middle = (moves[0].from + moves[0].to) * 0.5f;
        EXPECT_NEAR(middle.x, 5, 0.02) << c.name;
        EXPECT_NEAR(middle.y, 5, 0.02) << c.name;
        EXPECT_GT((moves[0].to - moves[0].from).length(), 0.1f) << c.name;
        EXPECT_NEAR(moves[0].extrusionFactor, 1.0, 1e-6) << c.name;  // wider than a line: a full line
    }
}

TEST(ThinWallMovesTest, RatedLinesAreLaidWithTheirOwnFilament) {
    LayerPathState state;
    std::vector<GCodeCommand> commands;
    double E = 0;
    CuttingPlane plane = PlaneOf({});
    plane.offsetPolygons = {Rectangle(0, 0, 10, 10)};
    // A loop of 40 at 1 per mm, then a 5 long line at 0.25 per mm.
    LayerPathSettings layers;
    layers.move.incrementalE = true;
    layers.extrusionFactor = 1.0;
    MakeLayerGCode(state, E, plane, {}, commands, 0.4f, layers, {{{20, 0}, {25, 0}, 0.25}});
    // 41.25 in all: the line's own 0.25 replaces the layer's factor of 1.0, and the travel from
    // the loop to the line feeds nothing.
    EXPECT_NEAR(E, 40 + 5 * 0.25, 1e-5);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().Position, Vector3f(25, 0, 0.4f));
}

}  // namespace
