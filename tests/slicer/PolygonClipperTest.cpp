/*
 * Checks the boolean operations and the offset on regions, which are lists of contours. Input
 * contours may run either way and are read by the even-odd rule, while results come in one fixed
 * form: outlines clockwise with negative area, holes counter-clockwise and flagged, in a set
 * order. The tests lean on that form, comparing contours by index and expecting negative areas.
 * Later cases feed in bad numbers, flat contours and random shapes, where the result has to stay
 * finite, empty or consistent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "slicer/PolygonClipper.h"
#include "SlicerFixtures.h"

namespace {

TEST(PolygonClipperTest, UnionOfOverlappingSquaresIsOneClockwiseOutline) {
    Region united = UniteRegions({Square(0, 0, 10)}, {Square(5, 5, 10, false)});
    ASSERT_EQ(united.size(), 1u);
    EXPECT_FALSE(united[0].hole);
    EXPECT_LT(SignedArea2(united[0].points), 0);
    // 100 + 100 less the shared 5 x 5 corner, negative for a clockwise outline.
    EXPECT_NEAR(AreaOf(united), -175, 1e-4);
    EXPECT_EQ(united[0].points.front(), Vector2f(0, 0));  // starts at its lowest-leftmost point
}

TEST(PolygonClipperTest, DifferenceLeavesAnOutlineWithACounterClockwiseHole) {
    Region ring = SubtractRegion({Square(0, 0, 20)}, {Square(5, 5, 10)});
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_FALSE(ring[0].hole);
    EXPECT_TRUE(ring[1].hole);
    EXPECT_LT(SignedArea2(ring[0].points), 0);
    EXPECT_GT(SignedArea2(ring[1].points), 0);
    // The tolerance is 0: whole-number corners have to come back exactly, not merely close.
    EXPECT_TRUE(SameCycle(ring[1].points, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, 0));
}

TEST(PolygonClipperTest, ContoursOfOneRegionCancelByTheEvenOddRule) {
    // Two equal contours cancel; a contour inside another makes a hole,
    // whatever the directions and hole flags say.
    EXPECT_TRUE(UniteRegions({Square(0, 0, 10), Square(0, 0, 10)}, {}).empty());
    // The inner square becomes a hole although both squares run the same way: 100 - 4 = 96.
    Region nested = UniteRegions({Square(0, 0, 10, false), Square(2, 2, 2, false)}, {});
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_NEAR(AreaOf(nested), -96, 1e-4);
    EXPECT_TRUE(nested[1].hole);
}

TEST(PolygonClipperTest, OrderIsOuterThenHolesThenIslandsSortedByLowestLeftPoint) {
    // The input is shuffled on purpose. Inside the square of 30 lie the holes at 2 and 10, and the
    // hole at 10 holds the island at 12. The holes are sorted, so 2 comes before 10, and the
    // island follows them before the separate part at 40.
    Region input = {Square(40, 0, 5), Square(0, 0, 30), Square(10, 10, 10), Square(12, 12, 2), Square(2, 2, 2)};
    Region result = UniteRegions(input, {});
    ASSERT_EQ(result.size(), 5u);
    std::vector<Vector2f> starts;
    std::vector<bool> holes;
    for (const Polygon& p : result) {
        starts.push_back(p.points.front());
        holes.push_back(p.hole);
    }
    EXPECT_EQ(starts, (std::vector<Vector2f>{{0, 0}, {2, 2}, {10, 10}, {12, 12}, {40, 0}}));
    EXPECT_EQ(holes, (std::vector<bool>{false, true, true, false, false}));
}

TEST(PolygonClipperTest, KeepsSubMicronDetailFarOutInTheBuildVolume) {
    // Near 250 neighbouring floats are about 1.5e-5 apart, so this side is some 33 steps long and
    // the 2e-5 tolerance allows little more than one step. Rounding to a grid of 0.001 would make
    // the square collapse.
    Polygon small = Square(250.0001f, 250.0001f, 0.0005f);
    Region result = UniteRegions({small}, {});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(SameCycle(result[0].points, small.points, 2e-5f));
    EXPECT_NEAR(AreaOf(result), -0.0005 * 0.0005, 1e-8);
}

TEST(PolygonClipperTest, PointsThatAreNotNumbersAreDroppedAndHugeOnesDoNotOverflow) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Polygon broken = Square(0, 0, 10);
    // One bad point goes between two corners and one at the end. Dropping both leaves the plain
    // square, hence the area of 100 below.
    broken.points.insert(broken.points.begin() + 2, {nan, 5});
    broken.points.push_back({std::numeric_limits<float>::infinity(), 0});
    Region result = UniteRegions({broken}, {});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_NEAR(AreaOf(result), -100, 1e-4);

    Polygon huge;
    // These coordinates are finite, so the points are not dropped, yet they are far beyond the
    // range of a 64-bit integer. The size of the result is left open; it has to be one contour
    // with finite points.
    huge.points = {{0, 0}, {0, 1e30f}, {1e30f, 1e30f}, {1e30f, 0}};
    Region big = UniteRegions({huge}, {});
    ASSERT_EQ(big.size(), 1u);
    for (const Vector2f& p : big[0].points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(PolygonClipperTest, DegenerateContoursGiveNothing) {
    Polygon line;
    // Three ways to enclose no area: two points, three points on one line, and no points at all.
    line.points = {{0, 0}, {5, 5}};
    Polygon flat;
    flat.points = {{0, 0}, {5, 0}, {10, 0}};
    EXPECT_TRUE(UniteRegions({line, flat, Polygon()}, {}).empty());
    EXPECT_TRUE(UniteAll({}).empty());
}

TEST(PolygonClipperTest, UnitingAllAtOnceEqualsUnitingOneAfterTheOther) {
    // The seed fixes the generator's numbers, but the standard leaves the distribution's method to
    // the library, so the shapes may differ between platforms.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0, 50);
    for (int round = 0; round < 20; ++round) {
        std::vector<Region> regions;
        Region stepwise;
        for (int i = 0; i < 12; ++i) {
            // Random quadrilaterals, some self-crossing, some two contours.
            Polygon p;
            for (int k = 0; k < 4; ++k) p.points.push_back({coordinate(random), coordinate(random)});
            Region region = {p};
            // Where this square overlaps the quadrilateral the two cancel, as they belong to one
            // region. Overlaps between regions must not cancel, so UniteAll cannot simply pool all
            // contours under one even-odd rule.
            if (i % 3 == 0) region.push_back(Square(coordinate(random), coordinate(random), 5));
            regions.push_back(region);
            stepwise = UniteRegions(stepwise, region);
        }
        Region together = UniteAll(regions);
        EXPECT_NEAR(AreaOf(together), AreaOf(stepwise), 1e-3) << "round " << round;
        // Equal areas alone could hide different shapes. Taking each result from the other shows
        // that neither covers anything the other lacks.
        EXPECT_NEAR(AreaOf(SubtractRegion(together, stepwise)), 0, 1e-3);
        EXPECT_NEAR(AreaOf(SubtractRegion(stepwise, together)), 0, 1e-3);
    }
}

struct OffsetCase {
    const char* name;
    Region region;
    float delta;
    Region expected;  // corners, in the order and direction of the result
};

TEST(PolygonClipperTest, OffsetMovesEveryEdgeAndKeepsSquareCornersMitred) {
    Polygon hole = Square(5, 5, 10, false);
    // A positive delta grows the material and a negative one shrinks it, so holes move the
    // opposite way: at -1 the hole of 10 at 5 becomes 12 at 4. In the last row 1.5 from each side
    // is more than the hole's width of 2, so it disappears, and the outline grows to 20 + 3.
    const OffsetCase cases[] = {
        {"shrunk", {Square(0, 0, 10)}, -1, {Square(1, 1, 8)}},
        {"grown", {Square(0, 0, 10)}, 1, {Square(-1, -1, 12)}},
        {"counter-clockwise input", {Square(0, 0, 10, false)}, -1, {Square(1, 1, 8)}},
        {"hole grows as the outline shrinks", {Square(0, 0, 20), hole}, -1,
         {Square(1, 1, 18), Square(4, 4, 12, false)}},
        {"hole given clockwise", {Square(0, 0, 20), Reversed(hole)}, -1, {Square(1, 1, 18), Square(4, 4, 12, false)}},
        {"hole closes as the outline grows", {Square(0, 0, 20), Square(9, 9, 2, false)}, 1.5f, {Square(-1.5f, -1.5f, 23)}},
    };
    for (const OffsetCase& c : cases) {
        Region result = OffsetRegion(c.region, c.delta);
        ASSERT_EQ(result.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < result.size(); ++i) {
            EXPECT_EQ(result[i].hole, c.expected[i].hole) << c.name << " contour " << i;
            EXPECT_TRUE(SameCycle(result[i].points, c.expected[i].points, 1e-5f)) << c.name << " contour " << i;
        }
    }
}

TEST(PolygonClipperTest, OffsetOfAPartThinnerThanTwiceTheShrinkVanishes) {
    // 2 - 2 * 1.01 is below zero, as is 1 - 2 * 0.6 in the next line. Edges that pass each other
    // must not leave an inverted contour.
    EXPECT_TRUE(OffsetRegion({Square(0, 0, 2)}, -1.01f).empty());
    EXPECT_TRUE(OffsetRegion({Rectangle(0, 0, 30, 1)}, -0.6f).empty());
    // Of two parts only the thin one goes.
    Region kept = OffsetRegion({Rectangle(0, 0, 30, 1), Square(0, 5, 4)}, -0.6f);
    ASSERT_EQ(kept.size(), 1u);
    // The square loses 0.6 on each side: 4 - 1.2 = 2.8, starting at (0.6, 5.6).
    EXPECT_TRUE(SameCycle(kept[0].points, Square(0.6f, 5.6f, 2.8f).points, 1e-5f));
    EXPECT_TRUE(OffsetRegion({}, -1).empty());
}

TEST(PolygonClipperTest, OffsetCutsASharpSpikeAtTheMiterLimit) {
    // A tip of about 5.7 degrees: a plain mitre would reach 20 beyond it.
    Polygon spike;
    spike.points = {{0, -0.5f}, {0, 0.5f}, {10, 0}};
    Region grown = OffsetRegion({spike}, 1);
    ASSERT_EQ(grown.size(), 1u);
    float reach = -1e9f;
    for (const Vector2f& p : grown[0].points) reach = std::max(reach, p.x);
    // Half the tip angle is about 2.86 degrees, and 1 / sin of that gives the 20. Past the limit
    // the corner is cut square at the offset distance, so the reach is 11.
    EXPECT_NEAR(reach, 10 + 1, 1e-4f);
    EXPECT_LT(SignedArea2(grown[0].points), 0);
}

TEST(PolygonClipperTest, OffsetByANumberThatIsNotFiniteGivesNothingAndAHugeOneDoesNotOverflow) {
    EXPECT_TRUE(OffsetRegion({Square(0, 0, 10)}, std::numeric_limits<float>::quiet_NaN()).empty());
    EXPECT_TRUE(OffsetRegion({Square(0, 0, 10)}, std::numeric_limits<float>::infinity()).empty());
    // A huge shrink is finite and simply leaves nothing, whereas the same growth below has to keep
    // one outline with finite points.
    EXPECT_TRUE(OffsetRegion({Square(0, 0, 10)}, -1e30f).empty());
    Region huge = OffsetRegion({Square(0, 0, 10)}, 1e30f);
    ASSERT_EQ(huge.size(), 1u);
    for (const Vector2f& p : huge[0].points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(PolygonClipperTest, IntersectionKeepsWhatBothRegionsCover) {
    Region overlap = IntersectRegions({Square(0, 0, 10)}, {Square(5, 5, 10, false)});
    ASSERT_EQ(overlap.size(), 1u);
    EXPECT_FALSE(overlap[0].hole);
    EXPECT_TRUE(SameCycle(overlap[0].points, Square(5, 5, 5).points, 0));

    Region ring = {Square(0, 0, 20), Square(5, 5, 10)};
    // The window of 10 x 10 loses the 5 x 5 corner that lies in the ring's hole: 100 - 25 = 75.
    EXPECT_NEAR(AreaOf(IntersectRegions(ring, {Square(0, 0, 10)})), -75, 1e-4);
    EXPECT_TRUE(IntersectRegions({Square(0, 0, 10)}, {Square(20, 0, 10)}).empty());
    EXPECT_TRUE(IntersectRegions({Square(0, 0, 10)}, {}).empty());
}

}  // namespace
