/*
 * Pins down the arithmetic of the 2D and 3D vectors that the geometry code builds on: lengths,
 * division, cross products and rotation. Zero input gets its own cases, since normalizing a zero
 * vector must return 0 and leave it alone, while dividing by zero gives infinities. Results are
 * compared exactly where the way of rounding is part of the contract, and with a tolerance where
 * sines and cosines come in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/Vector2f.h"
#include "geometry/Vector3f.h"

namespace {

const float kPi = 3.14159265358979f;

TEST(Vector2fTest, NormalizingZeroReturnsZeroAndLeavesTheVector) {
    Vector2f v(0, 0);
    EXPECT_EQ(v.normalize(), 0);
    EXPECT_EQ(v, Vector2f(0, 0));
    Vector2f copy = Vector2f(0, 0).normalized();
    EXPECT_FALSE(std::isnan(copy.x) || std::isnan(copy.y));
}

TEST(Vector2fTest, NormalizeReturnsTheFormerLength) {
    Vector2f v(3, 4);
    EXPECT_FLOAT_EQ(v.normalize(), 5);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_FLOAT_EQ(Vector2f(0, -7).normalized().y, -1);
}

TEST(Vector2fTest, LeftPerpendicularTurnsCounterClockwise) {
    Vector2f east(1, 0);
    Vector2f north = east.leftPerpendicular();
    EXPECT_EQ(north, Vector2f(0, 1));
    EXPECT_GT(Cross(east, north), 0);
    EXPECT_EQ(Vector2f(2, 3).leftPerpendicular(), Vector2f(-3, 2));
}

// The exact comparison tells the two ways apart: in float, 10 * (1 / 3) rounds to 3.3333335, while
// 10 / 3 gives 3.3333333, one step lower.
TEST(Vector2fTest, DivisionMultipliesByTheFloatReciprocal) {
    Vector2f v(1, 10);
    Vector2f divided = v / 3.0f;
    float reciprocal = 1.0f / 3.0f;
    EXPECT_EQ(divided.x, 1.0f * reciprocal);
    EXPECT_EQ(divided.y, 10.0f * reciprocal);
    Vector2f byZero = v / 0.0f;
    EXPECT_TRUE(std::isinf(byZero.x));
    EXPECT_TRUE(std::isinf(byZero.y));
}

// Positive for a turn to the left, negative to the right, 0 for parallel vectors: (1, 2) and (3,
// 4) give 1 * 4 - 2 * 3 = -2.
TEST(Vector2fTest, CrossSignTellsTheTurn) {
    struct Case { Vector2f a, b; float cross; };
    const Case cases[] = {
        {{1, 0}, {0, 1}, 1},
        {{0, 1}, {1, 0}, -1},
        {{2, 0}, {4, 0}, 0},
        {{1, 2}, {3, 4}, -2},
    };
    for (const Case& c : cases) EXPECT_EQ(Cross(c.a, c.b), c.cross) << c.a.x << "," << c.a.y;
}

TEST(Vector3fTest, NormalizingZeroReturnsZeroAndLeavesTheVector) {
    Vector3f v(0, 0, 0);
    EXPECT_EQ(v.normalize(), 0);
    EXPECT_EQ(v, Vector3f(0, 0, 0));
}

TEST(Vector3fTest, NormalizeDividesByTheLength) {
    Vector3f v(2, 3, 6);
    EXPECT_FLOAT_EQ(v.normalize(), 7);
    // Here each component is divided by the length itself, sqrt(4 + 9 + 36) = 7, and not
    // multiplied by a reciprocal.
    EXPECT_EQ(v.x, 2.0f / 7.0f);
    EXPECT_EQ(v.y, 3.0f / 7.0f);
    EXPECT_EQ(v.z, 6.0f / 7.0f);
}

TEST(Vector3fTest, DivisionByZeroGivesInfinities) {
    Vector3f v = Vector3f(1, -1, 2) / 0.0f;
    EXPECT_TRUE(std::isinf(v.x) && v.x > 0);
    EXPECT_TRUE(std::isinf(v.y) && v.y < 0);
    EXPECT_TRUE(std::isinf(v.z));
}

TEST(Vector3fTest, CrossProductFollowsTheRightHand) {
    EXPECT_EQ(Cross({1, 0, 0}, {0, 1, 0}), Vector3f(0, 0, 1));
    EXPECT_EQ(Cross({0, 1, 0}, {0, 0, 1}), Vector3f(1, 0, 0));
    EXPECT_EQ(Cross({1, 2, 3}, {4, 5, 6}), Vector3f(-3, 6, -3));
}

TEST(Vector3fTest, RotateTurnsCounterClockwiseAboutAnyAxisLength) {
    struct Case { Vector3f v; float angle; Vector3f axis; Vector3f expected; };
    // An axis of length 5 must turn as one of length 1 does. A third of a turn about (1, 1, 1)
    // moves the components on by one place: (1, 2, 3) becomes (3, 1, 2).
    const Case cases[] = {
        {{1, 0, 0}, kPi / 2, {0, 0, 5}, {0, 1, 0}},
        {{1, 0, 0}, kPi / 2, {0, 0, 1}, {0, 1, 0}},
        {{1, 0, 0}, -kPi / 2, {0, 0, 1}, {0, -1, 0}},
        {{0, 1, 0}, kPi / 2, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, kPi / 2, {0, 3, 0}, {1, 0, 0}},
        {{0, 0, 1}, kPi, {1, 0, 0}, {0, 0, -1}},
        {{1, 2, 3}, 2 * kPi / 3, {1, 1, 1}, {3, 1, 2}},
        {{4, 5, 6}, 1.0f, {0, 0, 0.001f}, {4 * std::cos(1.0f) - 5 * std::sin(1.0f),
                                            4 * std::sin(1.0f) + 5 * std::cos(1.0f), 6}},
    };
    for (const Case& c : cases) {
        Vector3f r = Rotate(c.v, c.angle, c.axis);
        EXPECT_NEAR(r.x, c.expected.x, 1e-5) << c.angle;
        EXPECT_NEAR(r.y, c.expected.y, 1e-5) << c.angle;
        EXPECT_NEAR(r.z, c.expected.z, 1e-5) << c.angle;
    }
}

TEST(Vector3fTest, IndexReachesTheComponents) {
    Vector3f v(1, 2, 3);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 3);
    // The index gives a reference, so assigning through it changes the vector.
    v[1] = 9;
    EXPECT_EQ(v.y, 9);
}

}  // namespace
