#include <gtest/gtest.h>

#include <cmath>

#include "slicer/SolidLayers.h"
#include "SlicerFixtures.h"

namespace {

// A model as the outlines of its layers, bottom first.
using LayerStack = std::vector<Region>;

// The infill region of a layer: its outlines 1 inside.
Region InfillOf(const Region& outlines) { return OffsetRegion(outlines, -1); }

// Splits layer i of the stack with `below` layers under it and `above` over
// it; the layers past the model's ends are given as nullptr.
SolidSplit SplitLayer(const LayerStack& layers, int i, int below, int above) {
    std::vector<const Region*> under, over;
    for (int k = 1; k <= below; ++k) under.push_back(i - k >= 0 ? &layers[i - k] : nullptr);
    for (int k = 1; k <= above; ++k) over.push_back(i + k < int(layers.size()) ? &layers[i + k] : nullptr);
    SolidSplit split = SplitSolid(InfillOf(layers[i]), under, over);
    // The two parts share nothing and together are the infill region.
    EXPECT_NEAR(AreaOf(IntersectRegions(split.solid, split.sparse)), 0, 1e-3) << "layer " << i;
    EXPECT_NEAR(AreaOf(split.solid) + AreaOf(split.sparse), AreaOf(InfillOf(layers[i])), 1e-3) << "layer " << i;
    for (const Region* part : {&split.solid, &split.sparse})
        for (const Polygon& contour : *part) EXPECT_EQ(SignedArea2(contour.points) > 0, contour.hole);
    return split;
}

LayerStack Stack(std::initializer_list<std::pair<int, Region>> parts) {
    LayerStack layers;
    for (const auto& part : parts) layers.insert(layers.end(), part.first, part.second);
    return layers;
}

const Region kFull = {Square(0, 0, 20)};
const double kFullInfill = 18 * 18;

TEST(SolidLayersTest, ACubeIsSolidNearItsBottomAndTopAndSparseBetween) {
    LayerStack cube = Stack({{10, kFull}});
    for (int i = 0; i < 10; ++i) {
        SolidSplit split = SplitLayer(cube, i, 3, 2);
        bool solid = i < 3 || i >= 8;
        EXPECT_NEAR(-AreaOf(split.solid), solid ? kFullInfill : 0, 1e-3) << "layer " << i;
        EXPECT_NEAR(-AreaOf(split.sparse), solid ? 0 : kFullInfill, 1e-3) << "layer " << i;
    }
}

TEST(SolidLayersTest, AMissingLayerMayBeGivenAsAnEmptyRegion) {
    Region none;
    SolidSplit top = SplitSolid(InfillOf(kFull), {&kFull}, {&none});
    EXPECT_NEAR(-AreaOf(top.solid), kFullInfill, 1e-3);
    EXPECT_TRUE(top.sparse.empty());
}

TEST(SolidLayersTest, WithoutSolidLayersEverythingIsSparse) {
    SolidSplit split = SplitSolid(InfillOf(kFull), {}, {});
    EXPECT_TRUE(split.solid.empty());
    EXPECT_NEAR(-AreaOf(split.sparse), kFullInfill, 1e-3);
    EXPECT_TRUE(SplitSolid({}, {&kFull}, {nullptr}).solid.empty());
}

TEST(SolidLayersTest, ACupHasASolidFloorAndSparseWalls) {
    // Three floor layers, then seven of walls 4 thick around a 12 x 12 cavity.
    LayerStack cup = Stack({{3, kFull}, {7, {Square(0, 0, 20), Square(4, 4, 12)}}});
    const double wallInfill = 18 * 18 - 14 * 14;
    for (int i = 0; i < 10; ++i) {
        SolidSplit split = SplitLayer(cup, i, 2, 2);
        if (i < 2) {
            EXPECT_NEAR(-AreaOf(split.solid), kFullInfill, 1e-3) << "layer " << i;
        } else if (i == 2) {
            // The floor's top: solid under the cavity, sparse under the walls.
            EXPECT_NEAR(-AreaOf(split.solid), 12 * 12, 1e-3);
            EXPECT_TRUE(InsideRegion(split.solid, {10, 10}));
            EXPECT_TRUE(InsideRegion(split.sparse, {2, 10}));
        } else if (i < 8) {
            EXPECT_TRUE(split.solid.empty()) << "layer " << i;
            EXPECT_NEAR(-AreaOf(split.sparse), wallInfill, 1e-3) << "layer " << i;
        } else {
            EXPECT_NEAR(-AreaOf(split.solid), wallInfill, 1e-3) << "layer " << i;  // the rim
        }
    }
}

TEST(SolidLayersTest, BelowAStepOnlyTheUncoveredPartIsSolid) {
    // A 20 x 20 slab of five layers with a 10 x 10 column on it.
    LayerStack step = Stack({{5, kFull}, {5, {Square(5, 5, 10)}}});
    for (int i : {3, 4}) {
        SolidSplit split = SplitLayer(step, i, 2, 2);
        EXPECT_NEAR(-AreaOf(split.sparse), 10 * 10, 1e-3) << "layer " << i;  // under the column
        EXPECT_NEAR(-AreaOf(split.solid), kFullInfill - 10 * 10, 1e-3) << "layer " << i;
        EXPECT_TRUE(InsideRegion(split.solid, {2, 2}));
        EXPECT_FALSE(InsideRegion(split.solid, {10, 10}));
    }
    EXPECT_TRUE(SplitLayer(step, 2, 2, 2).solid.empty());
}

TEST(SolidLayersTest, AnOverhangIsSolidOverWhatItHangsOut) {
    // A 10 x 10 column of five layers carrying a 20 x 20 slab.
    LayerStack mushroom = Stack({{5, {Square(5, 5, 10)}}, {5, kFull}});
    for (int i : {5, 6}) {
        SolidSplit split = SplitLayer(mushroom, i, 2, 1);
        EXPECT_NEAR(-AreaOf(split.solid), kFullInfill - 10 * 10, 1e-3) << "layer " << i;
        EXPECT_TRUE(InsideRegion(split.solid, {2, 2}));
        EXPECT_TRUE(InsideRegion(split.sparse, {10, 10}));
    }
    EXPECT_TRUE(SplitLayer(mushroom, 7, 2, 1).solid.empty());
    // The column's own infill is 8 x 8 and everything around it covers it.
    EXPECT_TRUE(SplitLayer(mushroom, 4, 2, 1).solid.empty());
}

}  // namespace
