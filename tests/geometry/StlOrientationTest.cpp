// Turning a model onto its largest box-touching flat side, and the moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/STLModel.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

const float kPi = 3.14159265358979f;

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(StlOrientationTest, CubeTieGoesToMinusX) {
    TempDir dir;
    std::vector<Triangle> cube = MakeBox({5, 5, 5}, {10, 10, 10});
    std::string path = dir.file("cube.stl");
    ASSERT_TRUE(WriteStlBinary(path, cube));
    STLModel model;
    ASSERT_TRUE(model.Read(path));
    ExpectNear(model.Min, {0, 0, 0}, 0);
    ExpectNear(model.Max, {10, 10, 10}, 1e-4f);
    ExpectNear(model.Center, {5, 5, 5}, 1e-4f);
    // A quarter turn about (0, -1, 0) takes (x, y, z) to (-z, y, x); the box
    // then starts at the origin again.
    ASSERT_EQ(model.triangles.size(), cube.size());
    for (size_t i = 0; i < cube.size(); ++i) {
        const Triangle& before = cube[i];
        const Triangle& after = model.triangles[i];
        ExpectNear(after.A, {15 - before.A.z, before.A.y - 5, before.A.x - 5}, 1e-4f, std::to_string(i));
        ExpectNear(after.C, {15 - before.C.z, before.C.y - 5, before.C.x - 5}, 1e-4f, std::to_string(i));
        ExpectNear(after.Normal, {-before.Normal.z, before.Normal.y, before.Normal.x}, 1e-6f, std::to_string(i));
    }
}

TEST(StlOrientationTest, EachSideIsTurnedDown) {
    // MakeBox lists its sides as -Z, +Z, -Y, +Y, -X, +X, two facets each;
    // one facet alone lies flat on its own box.
    const std::vector<Triangle> box = MakeBox({0, 0, 0}, {10, 10, 10});
    const char* names[] = {"-Z", "+Z", "-Y", "+Y", "-X", "+X"};
    for (int side = 0; side < 6; ++side) {
        STLModel model = ModelOf({box[2 * side]});
        model.OptimizeRotation();
        ExpectNear(model.triangles[0].Normal, {0, 0, -1}, 1e-6f, names[side]);
        ExpectNear(model.Min, {0, 0, 0}, 0, names[side]);
        EXPECT_NEAR(model.Max.z, 0, 1e-5) << names[side];
    }
}

TEST(StlOrientationTest, LargestSideWins) {
    STLModel model = ModelOf(MakeBox({0, 0, 0}, {10, 20, 30}));  // +-X sides are the largest
    model.OptimizeRotation();
    ExpectNear(model.Max, {30, 20, 10}, 1e-4f);
    ExpectNear(model.Center, {15, 10, 5}, 1e-4f);

    STLModel lying = ModelOf(MakeBox({0, 0, 0}, {30, 20, 10}));  // +-Z largest: -Z comes first
    lying.OptimizeRotation();
    EXPECT_EQ(lying.triangles[0].A, MakeBox({0, 0, 0}, {30, 20, 10})[0].A);
}

TEST(StlOrientationTest, LargestSideFacingUpIsTurnedOver) {
    // A big facet facing up over a small one facing down.
    std::vector<Triangle> mesh = {
        {{0, 0, 2}, {20, 0, 2}, {0, 20, 2}, {0, 0, 1}},
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    STLModel model = ModelOf(mesh);
    model.OptimizeRotation();
    ExpectNear(model.triangles[0].Normal, {0, 0, -1}, 1e-6f);
    ExpectNear(model.triangles[0].A, {0, 20, 0}, 1e-5f);  // y and z mirrored by the half turn
    ExpectNear(model.Max, {20, 20, 2}, 1e-5f);
}

TEST(StlOrientationTest, FlatFacetsAwayFromTheBoxCountForNothing) {
    // A large facet facing down in the middle of the box does not count; the
    // small wall on -X does.
    std::vector<Triangle> mesh = {
        {{0, 0, 5}, {0, 20, 5}, {20, 0, 5}, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 10}, {0, 2, 10}, {-1, 0, 0}},
    };
    STLModel model = ModelOf(mesh);
    model.OptimizeRotation();
    ExpectNear(model.triangles[1].Normal, {0, 0, -1}, 1e-6f);
}

TEST(StlOrientationTest, NoFlatSideMeansNoTurn) {
    std::vector<Triangle> mesh = {{{3, 4, 5}, {4, 4, 4}, {3, 5, 4}, FacetNormal({3, 4, 5}, {4, 4, 4}, {3, 5, 4})}};
    STLModel model = ModelOf(mesh);
    model.OptimizeRotation();
    EXPECT_EQ(model.triangles[0].Normal, mesh[0].Normal);
    EXPECT_EQ(model.triangles[0].A, Vector3f(0, 0, 1));
    EXPECT_EQ(model.Max, Vector3f(1, 1, 1));
}

TEST(StlOrientationTest, RotateKeepsMinAndLeavesCenter) {
    STLModel model = ModelOf(MakeBox({1, 2, 3}, {4, 6, 8}));
    model.Center = {-7, -7, -7};
    model.Rotate({0, 0, 9}, kPi / 2);  // x -> y, y -> -x
    ExpectNear(model.Min, {1, 2, 3}, 1e-5f);
    ExpectNear(model.Max, {7, 6, 11}, 1e-4f);
    EXPECT_EQ(model.Center, Vector3f(-7, -7, -7));
    ExpectNear(model.triangles[0].Normal, {0, 0, -1}, 1e-6f);
    ExpectNear(model.triangles[8].Normal, {0, -1, 0}, 1e-6f);  // the -X side now faces -Y
}

// Quarter and half turns about an axis move every coordinate exactly: float
// sines and cosines (cos(pi / 2) is -4.4e-8) would tilt the sides a hair,
// so that a side that lay level no longer lay at one height.
TEST(StlOrientationTest, TurnsAboutAnAxisMoveCornersExactly) {
    struct Case {
        const char* name;
        Vector3f axis;
        float angle;
        Vector3f (*turned)(const Vector3f&);  // where a corner goes, before the shift back onto Min
    };
    const Case cases[] = {
        {"x quarter", {1, 0, 0}, kPi / 2, [](const Vector3f& p) { return Vector3f(p.x, -p.z, p.y); }},
        {"-y quarter", {0, -1, 0}, kPi / 2, [](const Vector3f& p) { return Vector3f(-p.z, p.y, p.x); }},
        {"z three quarters", {0, 0, 9}, 3 * kPi / 2, [](const Vector3f& p) { return Vector3f(p.y, -p.x, p.z); }},
        {"x half", {1, 0, 0}, kPi, [](const Vector3f& p) { return Vector3f(p.x, -p.y, -p.z); }},
        {"y minus a quarter", {0, 1, 0}, -kPi / 2, [](const Vector3f& p) { return Vector3f(-p.z, p.y, p.x); }},
        {"90 degrees typed", {1, 0, 0}, 90 * kPi / 180, [](const Vector3f& p) { return Vector3f(p.x, -p.z, p.y); }},
    };
    const std::vector<Triangle> box = MakeBox({0, 0, 0}, {10, 20, 2.8f});
    for (const Case& c : cases) {
        STLModel model = ModelOf(box);
        model.Rotate(c.axis, c.angle);
        Vector3f low(1e9f, 1e9f, 1e9f);
        for (const Triangle& t : box)
            for (const Vector3f& p : {t.A, t.B, t.C})
                for (int j = 0; j < 3; ++j) low[j] = std::min(low[j], c.turned(p)[j]);
        for (size_t i = 0; i < box.size(); ++i) {
            EXPECT_EQ(model.triangles[i].A, c.turned(box[i].A) - low) << c.name << " " << i;
            EXPECT_EQ(model.triangles[i].B, c.turned(box[i].B) - low) << c.name << " " << i;
            EXPECT_EQ(model.triangles[i].C, c.turned(box[i].C) - low) << c.name << " " << i;
            EXPECT_EQ(model.triangles[i].Normal, c.turned(box[i].Normal)) << c.name << " " << i;
        }
    }
}

TEST(StlOrientationTest, OtherTurnsKeepTheirSinesAndCosines) {
    const std::vector<Triangle> box = MakeBox({0, 0, 0}, {10, 20, 3});
    STLModel model = ModelOf(box);
    model.Rotate({0, 0, 1}, 1);  // one radian
    Vector3f low(1e9f, 1e9f, 1e9f);
    for (const Triangle& t : box)
        for (const Vector3f& p : {t.A, t.B, t.C})
            for (int j = 0; j < 3; ++j) low[j] = std::min(low[j], Rotate(p, 1, {0, 0, 1})[j]);
    for (size_t i = 0; i < box.size(); ++i) {
        ExpectNear(model.triangles[i].A, Rotate(box[i].A, 1, {0, 0, 1}) - low, 1e-5f, std::to_string(i));
        ExpectNear(model.triangles[i].Normal, Rotate(box[i].Normal, 1, {0, 0, 1}), 1e-6f, std::to_string(i));
    }
    EXPECT_NE(model.triangles[4].Normal.x, std::round(model.triangles[4].Normal.x));  // the -Y side
}

TEST(StlOrientationTest, MoveToOriginShiftsCornersNotNormals) {
    STLModel model = ModelOf(MakeBox({-3, 4, 10}, {2, 2, 2}));
    Triangle first = model.triangles[0];
    model.MoveToOrigin();
    EXPECT_EQ(model.Min, Vector3f(0, 0, 0));
    EXPECT_EQ(model.Max, Vector3f(2, 2, 2));
    EXPECT_EQ(model.Center, Vector3f(1, 1, 1));
    EXPECT_EQ(model.triangles[0].A, first.A + Vector3f(3, -4, -10));
    EXPECT_EQ(model.triangles[0].Normal, first.Normal);
}

TEST(StlOrientationTest, NewModelHasTheDefaultBox) {
    STLModel model;
    EXPECT_TRUE(model.triangles.empty());
    EXPECT_EQ(model.Min, Vector3f(0, 0, 0));
    EXPECT_EQ(model.Max, Vector3f(200, 200, 200));
    EXPECT_EQ(model.Center, Vector3f(100, 100, 100));
}

}  // namespace
