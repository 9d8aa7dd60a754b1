/*
 * Runs IntersectSegments and IntersectScanLine over tables of hand-worked cases. The segment
 * routine reports zero, one or two points, two being the ends of a collinear overlap. The scan
 * line routine gives at most one hit, together with its distance from the line's first point, and
 * treats a collinear overlap as no hit. Coordinates are compared within 1e-5, except where a hit
 * snapped to a line end must equal that end exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/Intersection.h"

namespace {

// One row of the segment table. Points beyond the expected count stay at {} and are not compared.
struct SegmentCase {
    const char* name;
    Vector2f p0, p1, q0, q1;
    int count;
    Vector2f first, second;
};

TEST(IntersectSegmentsTest, Cases) {
    // Overlap points come in the direction of q: q from 4 to 2 gives (4, 0) first, then (2, 0).
    // They are clamped to p, so q from -5 to 5 on p from 0 to 10 gives 0 and 5. A segment with
    // equal ends counts as a point and yields one result if it lies on the other segment.
    const SegmentCase cases[] = {
        {"crossing", {0, 0}, {10, 0}, {5, -5}, {5, 5}, 1, {5, 0}, {}},
        {"collinear overlap inside", {0, 0}, {10, 0}, {2, 0}, {4, 0}, 2, {2, 0}, {4, 0}},
        {"collinear overlap reversed", {0, 0}, {10, 0}, {4, 0}, {2, 0}, 2, {4, 0}, {2, 0}},
        {"collinear overlap clamped", {0, 0}, {10, 0}, {-5, 0}, {5, 0}, 2, {0, 0}, {5, 0}},
        {"collinear touching ends", {0, 0}, {10, 0}, {10, 0}, {12, 0}, 1, {10, 0}, {}},
        {"collinear apart", {0, 0}, {10, 0}, {11, 0}, {12, 0}, 0, {}, {}},
        {"vertical collinear overlap", {0, 0}, {0, 10}, {0, 4}, {0, 20}, 2, {0, 4}, {0, 10}},
        {"parallel apart", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {}, {}},
        {"crossing beyond the first", {0, 0}, {10, 0}, {15, -5}, {15, 5}, 0, {}, {}},
        {"crossing beyond the second", {0, 0}, {10, 0}, {5, 1}, {5, 5}, 0, {}, {}},
        {"touching at an end", {0, 0}, {10, 0}, {10, -1}, {10, 1}, 1, {10, 0}, {}},
        {"diagonals", {0, 0}, {4, 4}, {0, 4}, {4, 0}, 1, {2, 2}, {}},
        {"both points equal", {3, 3}, {3, 3}, {3, 3}, {3, 3}, 1, {3, 3}, {}},
        {"both points differ", {3, 3}, {3, 3}, {3, 4}, {3, 4}, 0, {}, {}},
        {"point on segment", {5, 0}, {5, 0}, {0, 0}, {10, 0}, 1, {5, 0}, {}},
        {"point on vertical segment", {0, 5}, {0, 5}, {0, 0}, {0, 10}, 1, {0, 5}, {}},
        {"point past vertical segment", {0, 11}, {0, 11}, {0, 0}, {0, 10}, 0, {}, {}},
        {"point off the line", {5, 1}, {5, 1}, {0, 0}, {10, 0}, 0, {}, {}},
        {"segment through point", {0, 0}, {10, 0}, {7, 0}, {7, 0}, 1, {7, 0}, {}},
        {"segment past point", {0, 0}, {10, 0}, {12, 0}, {12, 0}, 0, {}, {}},
    };
    for (const SegmentCase& c : cases) {
        SegmentIntersection result = IntersectSegments(c.p0, c.p1, c.q0, c.q1);
        // Stops at the first wrong count, before points that were not reported could be compared.
        ASSERT_EQ(result.count, c.count) << c.name;
        if (c.count >= 1) {
            EXPECT_NEAR(result.points[0].x, c.first.x, 1e-5) << c.name;
            EXPECT_NEAR(result.points[0].y, c.first.y, 1e-5) << c.name;
        }
        if (c.count == 2) {
            EXPECT_NEAR(result.points[1].x, c.second.x, 1e-5) << c.name;
            EXPECT_NEAR(result.points[1].y, c.second.y, 1e-5) << c.name;
        }
    }
}

TEST(IntersectSegmentsTest, NonFiniteInputGivesNoPoint) {
    // NaN makes ordered comparisons false, so a range check that only looks for values outside the
    // range would let it through.
    Vector2f nan(NAN, 0);
    EXPECT_EQ(IntersectSegments(nan, {10, 0}, {5, -5}, {5, 5}).count, 0);
    EXPECT_EQ(IntersectSegments({0, 0}, {10, 0}, {INFINITY, -5}, {5, 5}).count, 0);
}

// p1 to p2 is the line and s0 to s1 the edge. The distance d runs from p1: the line from (10, 0)
// to (0, 0) hit at (4, 0) gives 6.
struct ScanCase {
    const char* name;
    Vector2f p1, p2, s0, s1;
    bool hit;
    Vector2f point;
    float d;
};

TEST(IntersectScanLineTest, Cases) {
    // Closeness to a line end is judged per axis: (0.009, -0.009) is about 0.0127 from the origin
    // yet still snaps to it. Being close is not enough, though: the edge from (0.005, 0.005) to
    // (0.005, 3) stays above the line and gives no hit.
    const ScanCase cases[] = {
        {"crossing", {0, 0}, {10, 0}, {5, -5}, {5, 5}, true, {5, 0}, 5},
        {"collinear overlap", {0, 0}, {10, 0}, {2, 0}, {4, 0}, false, {}, 0},
        {"start near the edge end", {0, 0}, {10, 0}, {0.005f, -3}, {0.005f, 0.005f}, true, {0, 0}, 0},
        {"boxes apart in y", {0, 0}, {10, 0}, {0.005f, 0.005f}, {0.005f, 3}, false, {}, 0},
        {"start near the edge start", {0, 0}, {10, 0}, {0.009f, -0.009f}, {3, 3}, true, {0, 0}, 0},
        {"end near the edge start", {0, 0}, {10, 0}, {9.995f, 0}, {9.995f, 4}, true, {10, 0}, 10},
        {"end near the edge end", {0, 0}, {10, 0}, {8, -4}, {10.005f, 0}, true, {10, 0}, 10},
        // The float nearest to 0.01 lies below 0.01, so it is near.
        {"the float 0.01 apart is near", {0, 0}, {10, 0}, {0.01f, 0}, {0.01f, 3}, true, {0, 0}, 0},
        {"just outside the snap distance", {0, 0}, {10, 0}, {9.99f, 0.01f}, {9.99f, -3}, true, {9.99f, 0}, 9.99f},
        {"boxes apart in x", {0, 0}, {10, 0}, {11, -1}, {11, 1}, false, {}, 0},
        {"edge beside the line", {0, 0}, {10, 0}, {5, 1}, {5, 3}, false, {}, 0},
        {"reversed line", {10, 0}, {0, 0}, {4, -5}, {4, 5}, true, {4, 0}, 6},
        {"slanted", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}, 7.0710678f},
    };
    for (const ScanCase& c : cases) {
        std::optional<ScanLineHit> hit = IntersectScanLine(c.p1, c.p2, c.s0, c.s1);
        ASSERT_EQ(hit.has_value(), c.hit) << c.name;
        // A miss holds no value, and dereferencing an empty optional is undefined.
        if (!c.hit) continue;
        EXPECT_NEAR(hit->point.x, c.point.x, 1e-5) << c.name;
        EXPECT_NEAR(hit->point.y, c.point.y, 1e-5) << c.name;
        EXPECT_NEAR(hit->d, c.d, 1e-5) << c.name;
    }
}

TEST(IntersectScanLineTest, SnappingReturnsTheLineEndExactly) {
    Vector2f p1(1.25f, 2.5f), p2(8.75f, 2.5f);
    // The edge starts 0.004 from p2 on both axes. Without snapping, the crossing would lie near x
    // = 8.7457 instead of 8.75, so exact equality proves that the end itself is returned.
    std::optional<ScanLineHit> hit = IntersectScanLine(p1, p2, {8.746f, 2.504f}, {8.0f, -9.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->point, p2);
    EXPECT_EQ(hit->d, Distance(p2, p1));
}

}  // namespace
