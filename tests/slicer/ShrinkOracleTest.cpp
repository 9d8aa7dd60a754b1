/*
 * Runs the current shrinking and the reference one over the same layers and compares their points.
 * Each result is first held against an exact inset: the current one must be sound on every layer,
 * while the reference only decides whether the layer is compared. Layers come from seeded random
 * outlines and from solids cut at many heights, and both tests run once for the fast and once for
 * the nice method.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ExactInset.h"
#include "ReferenceShrink.h"
#include "geometry/Matrix4f.h"
#include "SlicerFixtures.h"
#include "slicer/Shrink.h"
#include "support/MeshFactory.h"
#include "support/SolidFactory.h"

// Where shrinking as first written was already sound, the mended methods
// give the same points, bit for bit.
namespace {

constexpr float kInset = 0.35f;
// Counted in insets: a corner may move up to 3 x 0.35 = 1.05 mm.
constexpr float kMiterLimit = 3;
const double kTwoPi = 6.283185307179586;

// A closed outline around (cx, cy), clockwise, its radius wobbling gently.
Polygon Wobbly(std::mt19937& random, float cx, float cy) {
    std::uniform_real_distribution<double> unit(0, 1);
    // Gives 3 to 62 points; the draw stays below 1.
    int points = 3 + static_cast<int>(unit(random) * 60);
    double radius = 4 + unit(random) * 16, wobble = unit(random) * 0.25, phase = unit(random) * kTwoPi;
    int lobes = 1 + static_cast<int>(unit(random) * 5);
    Polygon polygon;
    // Counting down makes the outline clockwise. The jitter is under a third of a step, so the
    // angles keep falling and the outline can't cross itself.
    for (int i = points; i > 0; --i) {
        double angle = kTwoPi * (i + 0.3 * unit(random)) / points;
        double r = radius * (1 + wobble * std::sin(lobes * angle + phase));
        polygon.points.emplace_back(static_cast<float>(cx + r * std::cos(angle)),
                                    static_cast<float>(cy + r * std::sin(angle)));
    }
    return polygon;
}

// Ordinary layers: islands with the odd hole, nothing nested.
std::vector<std::vector<Polygon>> RandomLayers(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<std::vector<Polygon>> layers;
    for (int i = 0; i < count; ++i) {
        // The places keep the outlines apart: a wobbly one reaches less than 20 x 1.25 = 25 mm
        // from its centre, so the first ends before x = 65, the second spans 85 to 135, and the
        // square starts at 180.
        std::vector<Polygon> outlines{Wobbly(random, 30 + 10 * unit(random), 30 + 10 * unit(random))};
        if (unit(random) < 0.5f) outlines.push_back(Wobbly(random, 110, 30));
        if (unit(random) < 0.5f) {
            // The hole takes at most 0.7 of the side, which leaves walls of at least 3 mm on a 20
            // mm square, well over the two insets of 0.7 mm that would use them up.
            float side = 20 + 20 * unit(random), hole = side * (0.2f + 0.5f * unit(random));
            outlines.push_back(Square(180, 20, side));
            outlines.push_back(Square(180 + (side - hole) / 2, 20 + (side - hole) / 2, hole, false));
        }
        layers.push_back(outlines);
    }
    return layers;
}

// The linked outlines of solids cut at many heights.
std::vector<std::vector<Polygon>> CutLayers() {
    std::vector<STLModel> models{
        ModelOf(MakeBox({3, 4, 0}, {20, 30, 10})),
        ModelOf(MakeBoxWithHole({0, 0, 0}, {30, 30, 10}, 10)),
        ModelOf(MakeTorus({60, 60, 10}, 30, 10, 37, 23)),
        ModelOf(MakeTube(40, 40, 15, 11, 10, 41)),
        ModelOf(MakeUvSphere({50, 50, 20}, 20, 47, 29)),
    };
    LinkSettings unshrunk;
    // With no shells, linking leaves the outlines at full size, and the comparison does the only
    // shrinking.
    unshrunk.shellCount = 0;
    std::vector<std::vector<Polygon>> layers;
    for (const STLModel& model : models)
        for (float z = model.Min.z + 0.13f; z < model.Max.z; z += 0.77f) {
            // Starting 0.13 above the bottom in steps of 0.77 keeps the cuts off the flat faces: a
            // 10 mm high box gets 13, the last at 9.37.
            CuttingPlane plane;
            plane.Cut(model, z, Matrix4f::Identity());
            // Cuts that don't link are left out rather than failed, since linking is not under
            // test here.
            if (plane.LinkOutlines(z, unshrunk) && !plane.polygons.empty()) layers.push_back(plane.polygons);
        }
    return layers;
}

void Shrink(CuttingPlane& plane, bool nice, bool reference) {
    if (reference)
        nice ? ReferenceShrinkNice(plane, kInset, 1) : ReferenceShrinkFast(plane, kInset, 1);
    else
        nice ? ShrinkNice(plane, kInset, 0, 1) : ShrinkFast(plane, kInset, 0, false, 1);
}

void ExpectSameWhereTheFirstWasSound(const std::vector<std::vector<Polygon>>& layers, bool nice, double soundShare) {
    int sound = 0;
    for (size_t i = 0; i < layers.size(); ++i) {
        // Two separate planes, because shrinking writes its result into the plane it is given.
        CuttingPlane before = PlaneOf(layers[i]), after = PlaneOf(layers[i]);
        Shrink(before, nice, true);
        Shrink(after, nice, false);
        InsetComparison now = CompareWithExactInset(layers[i], after.offsetPolygons, kInset, kMiterLimit, nice);
        EXPECT_TRUE(IsSoundInset(now, after.offsetPolygons.empty(), kInset, kMiterLimit, nice))
            << "layer " << i << ": area " << now.area << ", exact " << now.exactArea << ", differing "
            << now.differenceArea << ", nearest " << now.nearest << ", farthest " << now.farthest
            << (now.allInside ? "" : ", not inside");
        InsetComparison then = CompareWithExactInset(layers[i], before.offsetPolygons, kInset, kMiterLimit, nice);
        // Where the reference result is unsound there is nothing to match; the layer has already
        // been checked against the exact inset above.
        if (!IsSoundInset(then, before.offsetPolygons.empty(), kInset, kMiterLimit, nice)) continue;
        ++sound;
        // Has to stop the comparison, as the loop below indexes both lists by the reference's
        // count.
        ASSERT_EQ(after.offsetPolygons.size(), before.offsetPolygons.size()) << "layer " << i;
        for (size_t j = 0; j < before.offsetPolygons.size(); ++j)
            EXPECT_EQ(after.offsetPolygons[j].points, before.offsetPolygons[j].points) << "layer " << i;
    }
    // Without a minimum, the test would pass even if no layer had been compared. For 300 layers
    // and a share of 0.9, at least 270 must be sound.
    EXPECT_GE(sound, soundShare * layers.size()) << "too few layers to compare";
}

// The parameter is true for the nice method.
class ShrinkOracle : public testing::TestWithParam<bool> {};

TEST_P(ShrinkOracle, RandomOrdinaryLayers) { ExpectSameWhereTheFirstWasSound(RandomLayers(7, 300), GetParam(), 0.9); }

// The nice method as first written lost every symmetric outline (a ray
// through two of its points counted twice), so fewer of these compare.
TEST_P(ShrinkOracle, CutsOfSolids) { ExpectSameWhereTheFirstWasSound(CutLayers(), GetParam(), GetParam() ? 0.1 : 0.9); }

INSTANTIATE_TEST_SUITE_P(FastAndNice, ShrinkOracle, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Nice" : "Fast"; });

}  // namespace
