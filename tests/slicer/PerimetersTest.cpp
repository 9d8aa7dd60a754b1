/*
 * Checks the bead formulas first, then the loops and infill region that are built from them.
 * MakePerimeters takes a region, a bead width, a layer height and a ring count, and the tests
 * compare its loops with insets worked out by hand. Ring k, counted from 0, runs 0.225 + k *
 * kSpacing inside the outline, and the infill starts half a spacing beyond the last ring asked
 * for. Loops come ring by ring, with the outline of each ring ahead of its hole.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "slicer/Bead.h"
#include "slicer/Perimeters.h"
#include "SlicerFixtures.h"

namespace {

constexpr float kWidth = 0.45f;
constexpr float kHeight = 0.2f;
// 0.45 - 0.2 * (1 - pi / 4) = 0.407, less than the width because the bead's rounded sides leave
// gaps that the neighbours fill.
const float kSpacing = BeadSpacing(kWidth, kHeight);

TEST(BeadTest, SpacingIsTheAreaSpreadOverTheLayerHeight) {
    struct Case {
        float w, h, area, spacing;
    };
    const double pi = std::acos(-1.0);
    // The section is a rectangle w - h wide with a half circle of diameter h at each end. The
    // first row gives 0.05 + 0.0314 = 0.0814, and divided by the height 0.2 that is a spacing of
    // 0.407.
    const Case cases[] = {
        {0.45f, 0.2f, float(0.25 * 0.2 + pi * 0.01), float(0.45 - 0.2 * (1 - pi / 4))},
        {0.4f, 0.4f, float(pi * 0.04), float(pi * 0.1)},  // a round bead
        {1.0f, 0.1f, float(0.09 + pi * 0.0025), float(1 - 0.1 * (1 - pi / 4))},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(BeadArea(c.w, c.h), c.area, 1e-6f) << c.w << " x " << c.h;
        EXPECT_NEAR(BeadSpacing(c.w, c.h), c.spacing, 1e-6f) << c.w << " x " << c.h;
        // Ties the two functions to each other, so that beads laid one spacing apart add up to a
        // full layer.
        EXPECT_NEAR(BeadSpacing(c.w, c.h) * c.h, BeadArea(c.w, c.h), 1e-6f);
    }
}

TEST(PerimetersTest, SquareGetsLoopsOneSpacingApartAndTheInfillAtTheInnerBeadsEdge) {
    Perimeters perimeters = MakePerimeters({Square(0, 0, 20)}, kWidth, kHeight, 2);
    ASSERT_EQ(perimeters.loops.size(), 2u);
    // In numbers, the second loop lies 0.632 inside the outline and the infill starts at 0.836,
    // half a spacing further in.
    float inset1 = 0.225f + kSpacing, inset2 = 0.225f + 1.5f * kSpacing;
    EXPECT_TRUE(SameCycle(perimeters.loops[0].points, Rectangle(0.225f, 0.225f, 19.775f, 19.775f).points, 1e-5f));
    EXPECT_TRUE(SameCycle(perimeters.loops[1].points, Rectangle(inset1, inset1, 20 - inset1, 20 - inset1).points, 1e-5f));
    ASSERT_EQ(perimeters.inside.size(), 1u);
    EXPECT_TRUE(SameCycle(perimeters.inside[0].points, Rectangle(inset2, inset2, 20 - inset2, 20 - inset2).points, 1e-5f));
    for (const Polygon& loop : perimeters.loops) EXPECT_FALSE(loop.hole);
}

TEST(PerimetersTest, LoopsAroundAHoleGrowOutwardAndRunCounterClockwise) {
    Perimeters perimeters = MakePerimeters({Square(0, 0, 20), Square(8, 8, 4)}, kWidth, kHeight, 2);
    ASSERT_EQ(perimeters.loops.size(), 4u);  // each ring: the outline, then the hole
    for (int ring = 0; ring < 2; ++ring) {
        float inset = 0.225f + ring * kSpacing;
        const Polygon& outer = perimeters.loops[2 * ring];
        const Polygon& hole = perimeters.loops[2 * ring + 1];
        EXPECT_FALSE(outer.hole);
        EXPECT_TRUE(SameCycle(outer.points, Rectangle(inset, inset, 20 - inset, 20 - inset).points, 1e-5f));
        EXPECT_TRUE(hole.hole);
        // The hole's corner moves down while its side grows by twice the inset: 7.775 and 4.45 for
        // the first ring, 7.368 and 5.264 for the second.
        EXPECT_TRUE(SameCycle(hole.points, Square(8 - inset, 8 - inset, 4 + 2 * inset, false).points, 1e-5f))
            << "ring " << ring;
    }
    float inset = 0.225f + 1.5f * kSpacing;
    ASSERT_EQ(perimeters.inside.size(), 2u);
    // AreaOf is negative for clockwise outlines and a hole takes away from its size: -(18.33
    // squared - 5.67 squared) is about -303.8.
    EXPECT_NEAR(AreaOf(perimeters.inside), -(std::pow(20 - 2 * inset, 2) - std::pow(4 + 2 * inset, 2)), 1e-3);
}

TEST(PerimetersTest, AStripKeepsOnlyTheRingsThatFitAcrossIt) {
    // Ring k needs a strip wider than 2 * (0.225 + k * 0.407); the infill
    // wider than 2 * (0.225 + 2.5 * 0.407) = 2.49.
    struct Case {
        float width;
        size_t rings;
        bool infill;
    };
    // The rings need widths over 0.45, 1.26 and 2.08. The infill inset goes by the three rings
    // asked for, not by those that fit: measured from its single ring, the 1.0 strip would still
    // have room for infill.
    const Case cases[] = {{1.0f, 1, false}, {1.5f, 2, false}, {2.4f, 3, false}, {2.6f, 3, true}};
    for (const Case& c : cases) {
        Perimeters perimeters = MakePerimeters({Rectangle(0, 0, 30, c.width)}, kWidth, kHeight, 3);
        EXPECT_EQ(perimeters.loops.size(), c.rings) << "width " << c.width;
        EXPECT_EQ(!perimeters.inside.empty(), c.infill) << "width " << c.width;
        for (const Polygon& loop : perimeters.loops) EXPECT_LT(SignedArea2(loop.points), 0);
    }
}

TEST(PerimetersTest, EachPartKeepsTheRingsThatFitIt) {
    Perimeters perimeters = MakePerimeters({Square(0, 0, 20), Rectangle(30, 0, 40, 1)}, kWidth, kHeight, 2);
    // The order is by ring, not by part: both first rings, then the square's second. The strip is
    // 1 wide and a second ring needs 1.26.
    ASSERT_EQ(perimeters.loops.size(), 3u);
    EXPECT_TRUE(SameCycle(perimeters.loops[1].points, Rectangle(30.225f, 0.225f, 39.775f, 0.775f).points, 1e-5f));
    EXPECT_LT(perimeters.loops[2].points[0].x, 20);  // the second ring only in the square
    ASSERT_EQ(perimeters.inside.size(), 1u);
    EXPECT_TRUE(InsideRegion(perimeters.inside, {10, 10}));
}

TEST(PerimetersTest, APartTooSmallForOneBeadGivesNothing) {
    // 0.4 is narrower than the 0.45 bead, so even the first ring fails, and no infill may appear
    // in its place.
    for (int count : {1, 3}) {
        Perimeters perimeters = MakePerimeters({Square(0, 0, 0.4f)}, kWidth, kHeight, count);
        EXPECT_TRUE(perimeters.loops.empty());
        EXPECT_TRUE(perimeters.inside.empty());
    }
    Perimeters none = MakePerimeters({}, kWidth, kHeight, 2);
    EXPECT_TRUE(none.loops.empty());
    EXPECT_TRUE(none.inside.empty());
}

TEST(PerimetersTest, NoRingsLeaveTheInfillHalfABeadInside) {
    Perimeters perimeters = MakePerimeters({Square(0, 0, 20)}, kWidth, kHeight, 0);
    EXPECT_TRUE(perimeters.loops.empty());
    ASSERT_EQ(perimeters.inside.size(), 1u);
    // With no rings the rule of half a spacing past the last ring would give 0.225 - 0.204 =
    // 0.021, so this case has an inset of its own, half the bead width.
    EXPECT_TRUE(SameCycle(perimeters.inside[0].points, Rectangle(0.225f, 0.225f, 19.775f, 19.775f).points, 1e-5f));
}

}  // namespace
