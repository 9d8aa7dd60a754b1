/*
 * Checks how MakeInfill fills a boundary with parallel line segments, as a flat list of points in
 * which each pair is one segment. Most tests build a CuttingPlane with BoundaryOf, run MakeInfill
 * and compare the list by position, so the order and direction of the segments count too. Small
 * hand-made polygons put corners, touching points, holes and unpaired hits on a scan line, and the
 * last tests cover unusable input and the debug drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/Intersection.h"
#include "slicer/Infill.h"
#include "SlicerFixtures.h"

namespace {

// The box is given apart from the polygons and is not worked out from them: it sets the centre and
// the reach of the scan lines. A shape larger than 10 x 10 therefore needs its own min and max.
CuttingPlane BoundaryOf(std::vector<Polygon> boundary, Vector2f min = {0, 0}, Vector2f max = {10, 10}) {
    CuttingPlane plane;
    plane.Min = min;
    plane.Max = max;
    plane.offsetPolygons = std::move(boundary);
    return plane;
}

// The sizes must match first, since the loop indexes both lists by the same i. The tolerance
// absorbs float rounding in the computed hits.
void ExpectPoints(const std::vector<Vector2f>& actual, const std::vector<Vector2f>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 2e-4f) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 2e-4f) << "point " << i;
    }
}

TEST(MakeInfillTest, SquareGetsLinesAlongXFromThePlusXSide) {
    CuttingPlane plane = BoundaryOf({Square(0, 0, 10)});
    std::vector<Vector2f> infill;
    MakeInfill(plane, infill, 0, 0, 2, 0, 90, false);
    // Half the diagonal of the box, about 7.07, so lines from -s to s cover it at any rotation.
    // With spacing 2, i = 0 and 1 give y = -2.07 and -0.07, i = 2 to 6 give 1.93 to 9.93, and i =
    // 7 gives 11.93, above the square.
    float s = std::sqrt(2.0f) * 10 * 0.5f;
    std::vector<Vector2f> expected;
    for (int i = 2; i <= 6; ++i) {
        float line = 5 + (-s + 2 * i);  // o = -s and -s + 2 lie below the square
        expected.push_back({10, line});
        expected.push_back({0, line});
    }
    ExpectPoints(infill, expected);
    EXPECT_NEAR(infill[0].y, 1.93f, 0.01f);
    EXPECT_NEAR(infill[8].y, 9.93f, 0.01f);
}

TEST(MakeInfillTest, NextLayerTurnsTheLinesByTheRotationPerLayer) {
    CuttingPlane plane = BoundaryOf({Square(0, 0, 10)});
    std::vector<Vector2f> infill;
    MakeInfill(plane, infill, 1, 0, 2, 0, 90, false);
    float s = std::sqrt(2.0f) * 10 * 0.5f;
    std::vector<Vector2f> expected;
    for (int i = 2; i <= 6; ++i) {
        // The quarter turn makes the offset run towards -X, so the first line inside is the
        // rightmost: 5 + 3.07 = 8.07 for i = 2, then down to 0.07 for i = 6.
        float x = 5 - (-s + 2 * i);  // across = (-1, 0)
        expected.push_back({x, 10});
        expected.push_back({x, 0});
    }
    ExpectPoints(infill, expected);
    EXPECT_NEAR(infill[0].x, 8.07f, 0.01f);
}

TEST(MakeInfillTest, AppendsToWhatTheListHolds) {
    CuttingPlane plane = BoundaryOf({Square(0, 0, 10)});
    std::vector<Vector2f> infill = {{-1, -1}};
    MakeInfill(plane, infill, 0, 0, 2, 0, 90, false);
    // The one point already there plus five lines of two points each.
    EXPECT_EQ(infill.size(), 11u);
    EXPECT_EQ(infill[0], Vector2f(-1, -1));
}

// One scan line exactly through y = 5: the covering half-diagonal s of the
// box 0..10 is also the spacing, so the lines sit at o = -s and o = 0.
std::vector<Vector2f> FillThroughMiddle(std::vector<Polygon> boundary) {
    CuttingPlane plane = BoundaryOf(std::move(boundary));
    std::vector<Vector2f> infill;
    // The line at o = -s lies at y = -2.07, below shapes within the box, so only the one at y = 5
    // can add points.
    MakeInfill(plane, infill, 0, 0, std::sqrt(2.0f) * 10 * 0.5f, 0, 0, false);
    return infill;
}

TEST(MakeInfillTest, CornersAtTheEndsOfTheLineKeepOneOfTheirTwoHits) {
    Polygon diamond;
    // Two edges meet at (10, 5) and two at (0, 5), which makes four hits; dropping both of a pair
    // here would lose the whole line.
    diamond.points = {{5, 0}, {0, 5}, {5, 10}, {10, 5}};
    ExpectPoints(FillThroughMiddle({diamond}), {{10, 5}, {0, 5}});
}

TEST(MakeInfillTest, PointTouchedFromOutsideInTheMiddleDropsBothHits) {
    Polygon notch;
    // The tip at (5, 5) has material on both sides along y = 5, so the segment must run on through
    // it; keeping one of its hits would leave three, an odd number.
    notch.points = {{0, 0}, {0, 10}, {5, 5}, {10, 10}, {10, 0}};
    ExpectPoints(FillThroughMiddle({notch}), {{10, 5}, {0, 5}});
}

TEST(MakeInfillTest, EveryTouchedValleyAlongTheLineDropsItsPair) {
    Polygon crown;
    // Five valleys touch y = 5, at x = 1, 3, 5, 7 and 9, so ten of the twelve hits must go and the
    // outer two stay.
    crown.points = {{0, 0}, {0, 10}, {1, 5}, {2, 10}, {3, 5}, {4, 10}, {5, 5},
                    {6, 10}, {7, 5}, {8, 10}, {9, 5}, {10, 10}, {10, 0}};
    ExpectPoints(FillThroughMiddle({crown}), {{10, 5}, {0, 5}});
}

TEST(MakeInfillTest, HitsOneTenThousandthAsAFloatApartAreDoubles) {
    // One scan line, from just right of x = 0 leftwards at y = -12.9.  One
    // boundary edge ends next to its start (two hits at d = 0, one per
    // direction), a vertical one crosses it at d = 0.0001f, which is below
    // 0.0001: with the hit at the start it is a double and goes, so are the
    // two crossings, and the one hit left over leaves the line out.
    CuttingPlane plane;
    plane.Min = {-10, -10};
    plane.Max = {-9.79897118f, 4};
    // Taken from the box's longer side, its height of 14, to place the start and end the same way
    // as the scan line.
    float s = std::sqrt(2.0f) * (4 - -10.0f) * 0.5f;
    Vector2f start = (plane.Min + plane.Max) / 2 + Vector2f(s, -s);
    Vector2f end = (plane.Min + plane.Max) / 2 + Vector2f(-s, -s);
    Polygon nearStart, crossing;
    nearStart.points = {{start.x - 0.005f, start.y - 0.005f}, {start.x - 0.005f, start.y + 3}};
    crossing.points = {{-9.04632543e-05f, start.y - 1}, {-9.04632543e-05f, start.y + 1}};
    std::optional<ScanLineHit> hit = IntersectScanLine(start, end, crossing.points[0], crossing.points[1]);
    ASSERT_TRUE(hit);
    // The coordinates are picked so that rounding lands on exactly this float; any other distance
    // would no longer test the limit.
    ASSERT_EQ(hit->d, 0.0001f);
    plane.offsetPolygons = {nearStart, crossing};
    std::vector<Vector2f> infill;
    // The spacing of 100 exceeds the whole scanned width of about 19.8, which leaves the single
    // line at o = -s.
    MakeInfill(plane, infill, 0, 0, 100, 0, 0, false);
    EXPECT_TRUE(infill.empty()) << infill.size() << " points";
}

TEST(MakeInfillTest, OddNumberOfHitsLeavesTheLineOut) {
    Polygon segment;
    // Closed as a polygon, two points give the same edge there and back, so both hits fall at x =
    // 5 and no second point remains to end a segment.
    segment.points = {{5, 0}, {5, 10}};
    EXPECT_TRUE(FillThroughMiddle({segment}).empty());
}

TEST(MakeInfillTest, HoleSplitsEveryLineInTwo) {
    CuttingPlane plane = BoundaryOf({Square(0, 0, 20), Square(5, 5, 10, false)}, {0, 0}, {20, 20});
    std::vector<Vector2f> infill;
    MakeInfill(plane, infill, 0, 0, 2, 0, 0, false);
    size_t split = 0;
    for (size_t i = 0; i + 1 < infill.size(); i += 2) {
        EXPECT_GT(infill[i].x, infill[i + 1].x);
        bool throughHole = infill[i].y > 5 && infill[i].y < 15;
        // Counts only the right-hand piece of each divided line, from x = 20 to 15; its other
        // piece starts at the hole's far side, x = 5.
        if (throughHole && infill[i].x == 20) {
            EXPECT_NEAR(infill[i + 1].x, 15, 1e-4f);
            ++split;
        }
        EXPECT_FALSE(infill[i].x > 5.01f && infill[i].x < 14.99f && throughHole);
    }
    // Lines lie at y = -4.14 + 2i, so i = 5 to 9, from 5.86 to 13.86, cross the hole.
    EXPECT_EQ(split, 5u);
}

TEST(MakeInfillTest, NothingToFillOrNoUsableSpacingGivesNoLines) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float distance : {0.0f, -2.0f, nan}) {
        std::vector<Vector2f> infill;
        MakeInfill(BoundaryOf({Square(0, 0, 10)}), infill, 0, 0, distance, 0, 90, false);
        EXPECT_TRUE(infill.empty()) << distance;
    }
    std::vector<Vector2f> infill;
    MakeInfill(BoundaryOf({}), infill, 0, 0, 2, 45, 90, false);
    EXPECT_TRUE(infill.empty());
    Polygon broken = Square(0, 0, 10);
    broken.points[2] = {nan, nan};
    MakeInfill(BoundaryOf({broken}), infill, 0, 0, 0.5f, 0, 0, false);
    // Some lines may still come out of a boundary with a broken corner; the rule is only that no
    // NaN reaches the list.
    for (const Vector2f& p : infill) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // MakeInfill appends, so points from the broken square would spoil the next check for an empty
    // list.
    infill.clear();
    const float inf = std::numeric_limits<float>::infinity();
    // The middle of -inf and inf is NaN, so no scan line has a usable position.
    MakeInfill(BoundaryOf({Square(0, 0, 10)}, {-inf, -inf}, {inf, inf}), infill, 0, 0, 2, 0, 0, false);
    EXPECT_TRUE(infill.empty());
}

TEST(MakeInfillTest, DebugDrawsScanLinesAndColoursTheFirstLineAtOrAboveTheCentre) {
    CuttingPlane plane = BoundaryOf({Square(0, 0, 10)});
    std::vector<Vector2f> infill;
    RecordingSliceDrawing drawing;
    MakeInfill(plane, infill, 0, 7, 2, 0, 90, true, &drawing);
    // The offsets -7.07 to 6.93 in steps of 2 make eight lines, including the three that miss the
    // square. The 7 is the fourth argument passed above.
    EXPECT_EQ(drawing.Count("lines 2 7"), 8u);  // every scan line
    EXPECT_EQ(drawing.Count("pointsize 4"), 1u);
    EXPECT_EQ(drawing.Count("pointsize 10"), 2u);
    // The first offset not below zero is -7.07 + 8 = 0.93, so a single line gets these two
    // colours.
    EXPECT_EQ(drawing.Count("colour 1 0 0 1"), 1u);
    EXPECT_EQ(drawing.Count("colour 0 1 0 1"), 1u);
    EXPECT_EQ(drawing.Count("colour 0 0.2 0 1"), 8u);  // dark green

    RecordingSliceDrawing quiet;
    // A drawing passed in without the debug flag must receive no calls.
    MakeInfill(plane, infill, 0, 7, 2, 0, 90, false, &quiet);
    EXPECT_TRUE(quiet.calls.empty());
}

}  // namespace
