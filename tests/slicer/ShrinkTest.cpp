/*
 * Shrinks small outlines by a fast and a nice method and compares the results with coordinates
 * worked out by hand. PlaneOf fills a plane's polygons, the shrink reads them and leaves its
 * result in offsetPolygons, and the tests check it there. Outer outlines run clockwise and holes
 * counter-clockwise, and results must keep those directions. Cases that both methods must pass run
 * through BothMethods; the others pin one method alone, and the last one checks the even-odd point
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "slicer/Shrink.h"
#include "SlicerFixtures.h"

namespace {

// One shell at height 0, so k is the whole distance moved; the parameter of BothMethods picks the
// method.
void Shrink(CuttingPlane& plane, bool nice, float k) {
    if (nice)
        ShrinkNice(plane, k, 0, 1);
    else
        ShrinkFast(plane, k, 0, false, 1);
}

class BothMethods : public testing::TestWithParam<bool> {};

TEST_P(BothMethods, SquareShrinksByTheDistanceOnEverySide) {
    CuttingPlane plane = PlaneOf({Square(0, 0, 10)});
    Shrink(plane, GetParam(), 1);
    ASSERT_EQ(plane.offsetPolygons.size(), 1u);
    EXPECT_TRUE(SameCycle(plane.offsetPolygons[0].points, {{1, 1}, {1, 9}, {9, 9}, {9, 1}}, 1e-5f));
}

TEST_P(BothMethods, OutlineWithAHoleShrinksOutsideAndGrowsTheHole) {
    CuttingPlane plane = PlaneOf({Square(0, 0, 20), Square(5, 5, 10, false)});
    Shrink(plane, GetParam(), 1);
    ASSERT_EQ(plane.offsetPolygons.size(), 2u);
    const Polygon& outer = plane.offsetPolygons[0];
    const Polygon& hole = plane.offsetPolygons[1];
    EXPECT_TRUE(SameCycle(outer.points, {{1, 1}, {1, 19}, {19, 19}, {19, 1}}, 1e-5f));
    EXPECT_LT(SignedArea2(outer.points), 0);
    EXPECT_GT(SignedArea2(hole.points), 0);
    // The hole 5..15 grows to 4..16. The point (4.4, 4.4) lies 0.85 from the old corner (5, 5), so
    // it is in the hole even when the corner is rounded with radius 1; (4.2, 4.2) further down
    // lies 1.13 away, so only a square corner takes it in.
    for (const Vector2f& inGrownHole : {Vector2f(4.5f, 10), Vector2f(10, 15.5f), Vector2f(4.4f, 4.4f)})
        EXPECT_FALSE(InsideRegion(plane.offsetPolygons, inGrownHole));
    EXPECT_TRUE(InsideRegion(plane.offsetPolygons, {3.9f, 10}));
    // The fast method grows the hole's corners square, the nice one rounds them.
    EXPECT_EQ(InsideRegion(plane.offsetPolygons, {4.2f, 4.2f}), GetParam());
}

TEST_P(BothMethods, OutlineNarrowerThanTwiceTheDistanceVanishes) {
    Polygon strip;
    strip.points = {{0, 0}, {0, 10}, {1.5f, 10}, {1.5f, 0}};
    CuttingPlane plane = PlaneOf({strip});
    Shrink(plane, GetParam(), 1);
    // Moved in by 1, the sides at x = 0 and x = 1.5 would pass each other, to 1 and 0.5. Such an
    // inverted outline must be dropped, not returned.
    EXPECT_TRUE(plane.offsetPolygons.empty());
}

TEST_P(BothMethods, SecondShrinkOfTheResultMovesFurtherIn) {
    CuttingPlane plane = PlaneOf({Square(0, 0, 20), Square(5, 5, 10, false)});
    Shrink(plane, GetParam(), 1);
    CuttingPlane inner = PlaneOf(plane.offsetPolygons);
    Shrink(inner, GetParam(), 1);
    ASSERT_EQ(inner.offsetPolygons.size(), 2u);
    EXPECT_TRUE(SameCycle(inner.offsetPolygons[0].points, {{2, 2}, {2, 18}, {18, 18}, {18, 2}}, 1e-4f));
    // Two steps of 1 bring the hole's left side from 5 to 3 and the outer one from 0 to 2. At y =
    // 10 the material on the left is what lies between them: 2.5 is in it, 3.5 is not.
    EXPECT_FALSE(InsideRegion(inner.offsetPolygons, {3.5f, 10}));
    EXPECT_TRUE(InsideRegion(inner.offsetPolygons, {2.5f, 10}));
}

INSTANTIATE_TEST_SUITE_P(FastAndNice, BothMethods, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Nice" : "Fast"; });

TEST(ShrinkFastTest, HoleAloneGivesNothing) {
    CuttingPlane plane = PlaneOf({Square(5, 5, 10, false)});
    ShrinkFast(plane, 1, 0, false, 1);
    EXPECT_TRUE(plane.offsetPolygons.empty());
}

TEST(ShrinkFastTest, ZeroShellsKeepEveryPoint) {
    CuttingPlane plane = PlaneOf({Square(0, 0, 10)});
    ShrinkFast(plane, 0.35f, 0, false, 0);
    ASSERT_EQ(plane.offsetPolygons.size(), 1u);
    EXPECT_TRUE(SameCycle(plane.offsetPolygons[0].points, Square(0, 0, 10).points, 0));
}

TEST(ShrinkFastTest, DistanceIsShellCountTimesDistance) {
    CuttingPlane plane = PlaneOf({Square(0, 0, 10)});
    ShrinkFast(plane, 0.5f, 0, false, 3);
    ASSERT_EQ(plane.offsetPolygons.size(), 1u);
    EXPECT_TRUE(SameCycle(plane.offsetPolygons[0].points, {{1.5f, 1.5f}, {1.5f, 8.5f}, {8.5f, 8.5f}, {8.5f, 1.5f}}, 1e-5f));
}

TEST(ShrinkFastTest, RunningTwiceWithoutEmptyingGivesTheSameResult) {
    CuttingPlane once = PlaneOf({Square(0, 0, 20), Square(5, 5, 10, false)});
    ShrinkFast(once, 1, 0, false, 1);
    // The copy brings along the offset outlines of the first run, so a second run that appended
    // instead of replacing would give four outlines, not two.
    CuttingPlane twice = once;
    ShrinkFast(twice, 1, 0, false, 1);
    ASSERT_EQ(twice.offsetPolygons.size(), once.offsetPolygons.size());
    for (size_t i = 0; i < once.offsetPolygons.size(); ++i)
        EXPECT_EQ(twice.offsetPolygons[i].points, once.offsetPolygons[i].points);
}

TEST(ShrinkFastTest, ConcaveCornerMovesOutOfTheTurnAndSpikesMoveFar) {
    // An L shape, clockwise: the inner corner at (5, 5) turns left.
    Polygon l;
    l.points = {{0, 0}, {0, 10}, {5, 10}, {5, 5}, {10, 5}, {10, 0}};
    CuttingPlane plane = PlaneOf({l});
    ShrinkFast(plane, 1, 0, false, 1);
    ASSERT_EQ(plane.offsetPolygons.size(), 1u);
    EXPECT_TRUE(SameCycle(plane.offsetPolygons[0].points, {{1, 1}, {1, 9}, {4, 9}, {4, 4}, {9, 4}, {9, 1}}, 1e-5f));

    Polygon spike;
    spike.points = {{0, 0}, {0, 10}, {100, 10.5f}, {10, 0}};
    CuttingPlane sharp = PlaneOf({spike});
    ShrinkFast(sharp, 1, 0, false, 1);
    float farthest = 0;
    for (const Polygon& p : sharp.offsetPolygons)
        for (const Vector2f& v : p.points) farthest = std::max(farthest, Distance(v, {100, 10.5f}));
    EXPECT_GT(farthest, 5);
}

TEST(ShrinkFastTest, RepeatedAndStraightPointsStayFinite) {
    // A doubled corner and a point in the middle of a side: both copies of the
    // corner move to the shrunk corner, the straight point stays on the side.
    Polygon square;
    square.points = {{0, 0}, {0, 5}, {0, 10}, {0, 10}, {10, 10}, {10, 0}};
    CuttingPlane plane = PlaneOf({square});
    ShrinkFast(plane, 1, 0, false, 1);
    ASSERT_EQ(plane.offsetPolygons.size(), 1u);
    // SameCycle compares the counts first, so the six input points must come back as four: the
    // second (0, 10) and the midpoint (0, 5) may leave no extra point.
    EXPECT_TRUE(SameCycle(plane.offsetPolygons[0].points, {{1, 1}, {1, 9}, {9, 9}, {9, 1}}, 1e-5f));
}

TEST(ShrinkFastTest, DrawsEveryOffsetOutlineWhenDisplayIsSet) {
    CuttingPlane plane = PlaneOf({Square(0, 0, 10), Square(20, 0, 10)});
    RecordingSliceDrawing drawing;
    ShrinkFast(plane, 1, 2, true, 1, &drawing);
    EXPECT_EQ(drawing.Count("colour 1 1 1 1"), 1u);
    EXPECT_EQ(drawing.Count("loop 4 2"), 2u);
    RecordingSliceDrawing quiet;
    CuttingPlane again = PlaneOf({Square(0, 0, 10)});
    ShrinkFast(again, 1, 2, false, 1, &quiet);
    EXPECT_EQ(quiet.Count("loop 4 2"), 0u);
}

TEST(ShrinkNiceTest, DrawsTheResultWithWideLinesWhateverTheDisplay) {
    CuttingPlane plane = PlaneOf({Square(0, 0, 10)});
    RecordingSliceDrawing drawing;
    ShrinkNice(plane, 1, 3, 1, &drawing);
    // No display flag is passed, yet three calls are expected. The width must be back at 1 at the
    // end, or lines drawn later would come out wide too.
    ASSERT_EQ(drawing.calls.size(), 3u);
    EXPECT_EQ(drawing.calls[0], "linewidth 4");
    EXPECT_EQ(drawing.calls[2], "linewidth 1");
}

TEST(ShrinkNiceTest, EmptiesEarlierOffsetOutlinesAndSetsTheOutlineHoleFlags) {
    CuttingPlane plane = PlaneOf({Square(0, 0, 20), Square(5, 5, 10, false)});
    // The flag now disagrees with the points, which still run counter-clockwise, so it can only
    // come back true if the shrink works it out again from the outlines.
    plane.polygons[1].hole = false;
    plane.offsetPolygons.push_back(Square(100, 100, 5));
    ShrinkNice(plane, 1, 0, 1);
    EXPECT_TRUE(plane.polygons[1].hole);
    for (const Polygon& p : plane.offsetPolygons) EXPECT_LT(p.points[0].x, 100);
}

TEST(PointInsideOutlinesTest, EvenOddOverOutlinesWithHoles) {
    CuttingPlane plane = PlaneOf({Square(0, 0, 20), Square(5, 5, 10, false)});
    // (10, 10) is enclosed by both outlines, an even count, so it is outside; (17, 3) is enclosed
    // by the outer one alone, so it is inside.
    struct Case {
        Vector2f p;
        bool inside;
    } cases[] = {{{2, 2}, true}, {{10, 10}, false}, {{25, 10}, false}, {{-1, 10}, false}, {{17, 3}, true}};
    for (const Case& c : cases) EXPECT_EQ(PointInsideOutlines(plane, c.p), c.inside) << c.p.x << "," << c.p.y;
}

}  // namespace
