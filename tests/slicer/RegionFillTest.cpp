/*
 * Checks region filling by what its lines add up to rather than by exact coordinates. The filler
 * appends to a flat list in which each two points make one line, and the tests measure the length,
 * place and direction of these pairs, and that points already in the list survive.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "slicer/Bead.h"
#include "slicer/RegionFill.h"
#include "SlicerFixtures.h"

namespace {

double TotalLength(const std::vector<Vector2f>& lines) {
    double total = 0;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) total += (lines[i + 1] - lines[i]).length();
    return total;
}

// Length times spacing should give the area back: at 0.4 mm, a 20 mm square takes about 50 lines
// of 20 mm, and 1000 x 0.4 = 400. The 3 % margin leaves room for the lines at the borders.
TEST(RegionFillTest, LinesAtBeadSpacingCoverTheRegion) {
    const float spacing = BeadSpacing(0.45f, 0.2f);
    struct Case {
        const char* name;
        Region region;
        int layer;
        float rotation;
        double area;
    };
    const Case cases[] = {
        {"square", {Square(0, 0, 20)}, 0, 0, 400},
        {"square turned 45", {Square(0, 0, 20)}, 0, 45, 400},
        {"square, next layer", {Square(0, 0, 20)}, 1, 45, 400},
        {"far from the origin", {Square(180, 150, 20)}, 0, 30, 400},
        {"with a hole", {Square(0, 0, 20), Square(5, 5, 10, false)}, 0, 45, 300},
    };
    for (const Case& c : cases) {
        std::vector<Vector2f> lines;
        FillRegion(c.region, lines, c.layer, 0, spacing, c.rotation, 90);
        ASSERT_EQ(lines.size() % 2, 0u) << c.name;
        EXPECT_NEAR(TotalLength(lines) * spacing, c.area, 0.03 * c.area) << c.name;
        // A line drawn straight across the hole in the last case can have its middle in the hole
        // and fail here.
        for (size_t i = 0; i + 1 < lines.size(); i += 2)
            EXPECT_TRUE(InsideRegion(c.region, (lines[i] + lines[i + 1]) / 2)) << c.name << " line " << i / 2;
    }
}

TEST(RegionFillTest, TheLinesTurnByTheRotationOfTheLayer) {
    std::vector<Vector2f> first, second;
    FillRegion({Square(0, 0, 20)}, first, 0, 0, 1, 0, 90);
    FillRegion({Square(0, 0, 20)}, second, 1, 0, 1, 0, 90);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NEAR(first[0].y, first[1].y, 1e-4f);  // along x
    EXPECT_NEAR(second[0].x, second[1].x, 1e-4f);  // along y
}

TEST(RegionFillTest, NothingToFillAppendsNothing) {
    // One point is there beforehand, so clearing or overwriting the list would show.
    std::vector<Vector2f> lines = {{1, 2}};
    FillRegion({}, lines, 0, 0, 0.4f, 0, 90);
    FillRegion({Polygon()}, lines, 0, 0, 0.4f, 0, 90);
    FillRegion({Square(0, 0, 20)}, lines, 0, 0, 0, 0, 90);
    EXPECT_EQ(lines, (std::vector<Vector2f>{{1, 2}}));
    FillRegion({Square(0, 0, 20)}, lines, 0, 0, 1, 0, 90);
    EXPECT_GT(lines.size(), 1u);
    EXPECT_EQ(lines[0], Vector2f(1, 2));
}

}  // namespace
