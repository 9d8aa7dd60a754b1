#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ExactInset.h"
#include "SlicerFixtures.h"
#include "slicer/Shrink.h"
#include "support/SolidFactory.h"

// Outlines on which moving corners goes wrong unless the method guards
// against it, each shrunk by both methods and held against the clipping
// library's own offset of the same outlines.
namespace {

constexpr float kInset = 0.35f;       // half the default extrusion width
constexpr float kMiterLimit = 3;      // how far a corner may move, in insets

Polygon Outline(std::vector<Vector2f> points) {
    Polygon polygon;
    polygon.points = std::move(points);
    return polygon;
}

Polygon RegularPolygon(float cx, float cy, float radius, int sides) {
    Polygon polygon;
    for (int i = sides; i > 0; --i) {  // clockwise
        double angle = 2 * 3.14159265358979 * i / sides;
        polygon.points.emplace_back(static_cast<float>(cx + radius * std::cos(angle)),
                                    static_cast<float>(cy + radius * std::sin(angle)));
    }
    return polygon;
}

struct ShrinkCase {
    std::string name;
    std::vector<Polygon> outlines;
    bool vanishes;  // every part thinner than twice the inset
};

std::vector<ShrinkCase> Cases() {
    // A twisted ten-point bar cut exactly at one of its vertex rings: every
    // corner comes with a twin a few hundredths of a micrometre away.
    Polygon ringCut = Outline({{24.3369732f, 8.94069672e-08f}, {21.338829f, 20.2312813f},  {21.3387718f, 20.2312698f},
                               {1.02090025f, 17.891016f},      {1.02095032f, 17.8910446f}, {19.3355598f, 26.9942379f},
                               {19.3355217f, 26.9943085f},     {10.8312893f, 45.5944901f}, {10.8314066f, 45.5943871f},
                               {25.1484623f, 30.9893303f},     {25.1485291f, 30.9894009f}, {40.2103882f, 44.8252068f},
                               {40.2103271f, 44.8250618f},     {30.7443104f, 26.6954918f}, {30.744379f, 26.6954575f},
                               {48.5573997f, 16.6462345f},     {48.5573616f, 16.6462383f}, {28.3898296f, 20.0466499f},
                               {28.389822f, 20.0465927f},      {24.3369789f, 1.89160291e-05f}});
    Polygon spike = Outline({{0, 0}, {0, 20}, {9.95f, 20}, {10, 40}, {10.05f, 20}, {20, 20}, {20, 0}});
    Polygon bluntSpike =
        Outline({{0, 0}, {0, 20}, {9.95f, 20}, {10, 30}, {10, 30.00005f}, {10.05f, 20}, {20, 20}, {20, 0}});
    Polygon sliver = Outline({{25, 0}, {25, 0.1f}, {45, 0}});
    Polygon doubledHole = Outline({{5, 5}, {15, 5}, {15, 15}, {15, 15}, {5, 15}});
    // Its middle point's turn rounds to none in single precision.
    Polygon nearlyStraight = Outline({{3, 3}, {98.307159f, 36.663921f}, {98.996094f, 37.939854f},
                                      {99.525711f, 38.919804f}, {100, 80}, {200, 80}, {200, 3}});
    Polygon star = Reversed(Outline(StarOutline(12, 30, 4)));
    // An island with a hole whose corners come with twins a few micrometres
    // off in random directions: tiny zig-zags that cross themselves.
    Polygon twinned = Outline({{43.7007637f, 35.1212006f}, {43.7007713f, 35.1212044f}, {35.8832054f, 16.2954712f},
                               {24.227087f, 15.0555725f}, {16.4016361f, 36.3326492f}, {26.8477917f, 45.5875053f},
                               {26.8477917f, 45.5875053f}});
    Polygon twinnedHole = Outline(
        {{31.2816811f, 30.6359501f}, {31.2817936f, 30.6349564f}, {31.0224762f, 31.1499062f}, {30.5258656f, 31.4279251f},
         {30.5258732f, 31.4279251f}, {29.9171028f, 31.4881706f}, {29.2042828f, 31.2981453f}, {28.8129063f, 30.9640789f},
         {29.0569458f, 30.3656464f}, {28.5482864f, 29.9401302f}, {28.5486088f, 29.9409866f}, {28.6930676f, 29.4522591f},
         {29.6857796f, 29.6137924f}, {29.5187531f, 28.5977325f}, {30.1299667f, 28.5193539f}, {30.5636749f, 28.6940479f},
         {31.2165985f, 29.0615139f}, {31.4368248f, 29.506731f}, {31.5193501f, 30.1269932f}, {31.5193501f, 30.1269932f}});
    return {
        {"CutThroughAVertexRing", {ringCut}, false},
        {"ThinSpike", {spike}, false},
        {"SpikeWithAZeroLengthTip", {bluntSpike}, false},
        {"SliverBesideASquare", {Square(0, 0, 20), sliver}, false},
        {"HoleWithARepeatedExtremePoint", {Square(0, 0, 20), doubledHole}, false},
        {"IslandInsideAHole", {Square(0, 0, 40), Square(5, 5, 30, false), Square(10, 10, 20), Square(15, 15, 10, false)}, false},
        {"NearlyStraightPoint", {nearlyStraight}, false},
        {"RegularPolygon", {RegularPolygon(50, 50, 10, 64)}, false},
        {"StarWithSharpTips", {star}, false},
        {"ZigZagsOfNearTwins", {twinned, twinnedHole}, false},
        {"ThinBar", {Outline({{0, 0}, {0, 0.5f}, {30, 0.5f}, {30, 0}})}, true},
    };
}

struct MethodAndCase {
    bool nice;
    ShrinkCase shrink;
};

void PrintTo(const MethodAndCase& c, std::ostream* out) { *out << (c.nice ? "nice " : "fast ") << c.shrink.name; }

std::string CaseName(const testing::TestParamInfo<MethodAndCase>& info) {
    return std::string(info.param.nice ? "Nice" : "Fast") + info.param.shrink.name;
}

std::vector<MethodAndCase> EveryMethodAndCase() {
    std::vector<MethodAndCase> all;
    for (bool nice : {false, true})
        for (const ShrinkCase& c : Cases()) all.push_back({nice, c});
    return all;
}

class ShrinkSoundness : public testing::TestWithParam<MethodAndCase> {};

TEST_P(ShrinkSoundness, ResultIsTheInsetOfTheOutlines) {
    const MethodAndCase& param = GetParam();
    CuttingPlane plane = PlaneOf(param.shrink.outlines);
    if (param.nice)
        ShrinkNice(plane, kInset, 0, 1);
    else
        ShrinkFast(plane, kInset, 0, false, 1);
    InsetComparison c = CompareWithExactInset(param.shrink.outlines, plane.offsetPolygons, kInset, kMiterLimit, param.nice);
    if (param.shrink.vanishes) {
        EXPECT_TRUE(plane.offsetPolygons.empty());
        EXPECT_LT(c.exactArea, 1e-6);
        return;
    }
    ASSERT_FALSE(plane.offsetPolygons.empty());
    EXPECT_TRUE(c.allInside);
    // The nice method's rounded ends have five points on each half circle:
    // the chords between them come within cos(22.5 degrees) of the radius.
    EXPECT_GT(c.nearest, kInset * (param.nice ? 0.92f : 0.97f));
    EXPECT_LT(c.farthest, kInset * (param.nice ? 1.1f : kMiterLimit) + 0.001f);
    double tolerance = param.nice ? 0.01 * c.exactArea : 5e-4 * c.exactArea + 0.01;
    EXPECT_LT(c.differenceArea, tolerance) << "area " << c.area << ", exact " << c.exactArea;
}

INSTANTIATE_TEST_SUITE_P(FastAndNice, ShrinkSoundness, testing::ValuesIn(EveryMethodAndCase()), CaseName);

class ShrinkGuards : public testing::TestWithParam<bool> {};

void Shrink(CuttingPlane& plane, bool nice, int shellCount) {
    if (nice)
        ShrinkNice(plane, kInset, 0, shellCount);
    else
        ShrinkFast(plane, kInset, 0, false, shellCount);
}

// A damaged model can put points that are no numbers into a cut: they are
// left out, and the rest of the outline keeps its shell.
TEST_P(ShrinkGuards, PointsThatAreNoNumbersAreLeftOut) {
    const float nan = std::nanf(""), inf = INFINITY;
    Polygon damaged = Outline({{0, 0}, {0, 10}, {nan, 5}, {10, 10}, {inf, 3}, {10, 0}});
    CuttingPlane plane = PlaneOf({damaged}), clean = PlaneOf({Square(0, 0, 10)});
    Shrink(plane, GetParam(), 1);
    Shrink(clean, GetParam(), 1);
    ASSERT_EQ(plane.offsetPolygons.size(), 1u);
    EXPECT_EQ(plane.offsetPolygons[0].points, clean.offsetPolygons[0].points);
}

// A shell count below zero (a hand-edited settings file) shrinks nothing
// rather than growing the outline past the model.
TEST_P(ShrinkGuards, NegativeShellCountsShrinkNothing) {
    CuttingPlane negative = PlaneOf({Square(0, 0, 10)}), none = PlaneOf({Square(0, 0, 10)});
    Shrink(negative, GetParam(), -2);
    Shrink(none, GetParam(), 0);
    ASSERT_EQ(negative.offsetPolygons.size(), 1u);
    EXPECT_EQ(negative.offsetPolygons[0].points, none.offsetPolygons[0].points);
    EXPECT_NEAR(std::fabs(AreaOf(negative.offsetPolygons)), 100, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(FastAndNice, ShrinkGuards, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Nice" : "Fast"; });

}  // namespace
