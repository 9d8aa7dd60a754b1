#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "slicer/LayerPath.h"
#include "slicer/LayerPathNearest.h"

namespace {

// Consumes the points the way a layer does (the found point and its
// partner), asking the grid and the plain scan the same questions.
void ExpectSameAnswersAsTheScan(const std::vector<Vector3f>& points, Vector3f start, std::mt19937& random) {
    NearestUnusedFinder finder(points);
    std::vector<bool> used(points.size(), false);
    std::uniform_real_distribution<float> jitter(-3, 3);
    Vector3f p = start;
    for (std::size_t step = 0; step <= points.size(); ++step) {
        int expected = FindNearestUnused(points, used, p);
        ASSERT_EQ(finder.Find(p), expected) << "step " << step << " from " << p.x << ", " << p.y;
        if (expected == -1) return;
        int partner = expected % 2 == 0 ? expected + 1 : expected - 1;
        for (int i : {expected, partner}) {
            if (i < 0 || std::size_t(i) >= points.size()) continue;
            used[std::size_t(i)] = true;
            finder.MarkUsed(i);
        }
        // Mostly from the partner, as the layer does; now and then from a nearby point.
        std::size_t next = std::size_t(partner) < points.size() ? std::size_t(partner) : std::size_t(expected);
        p = points[next];
        if (step % 5 == 4 && std::isfinite(p.x)) p = Vector3f(p.x + jitter(random), p.y + jitter(random), p.z);
    }
}

std::vector<Vector3f> RandomCloud(std::mt19937& random, std::size_t count, float size) {
    std::uniform_real_distribution<float> coordinate(0, size);
    std::vector<Vector3f> points;
    for (std::size_t i = 0; i < count; ++i) points.emplace_back(coordinate(random), coordinate(random), 0.4f);
    return points;
}

}  // namespace

TEST(NearestUnusedFinder, RandomCloudsMatchThePlainScan) {
    std::mt19937 random(7);
    for (std::size_t count : {1u, 2u, 3u, 10u, 101u, 1000u}) {
        SCOPED_TRACE(count);
        ExpectSameAnswersAsTheScan(RandomCloud(random, count, 100), {0, 0, 0.4f}, random);
        ExpectSameAnswersAsTheScan(RandomCloud(random, count, 0.5f), {0.25f, 0.25f, 0.4f}, random);
    }
}

TEST(NearestUnusedFinder, TiesOnARasterGoToTheLowerIndex) {
    // Every point of a raster has four neighbours at the same distance, and
    // every point appears twice.
    std::vector<Vector3f> points;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) points.emplace_back(float(x), float(y), 0);
    std::vector<Vector3f> doubled = points;
    doubled.insert(doubled.end(), points.rbegin(), points.rend());
    std::mt19937 random(11);
    ExpectSameAnswersAsTheScan(doubled, {5.5f, 5.5f, 0}, random);
    ExpectSameAnswersAsTheScan(doubled, {0, 0, 0}, random);
}

TEST(NearestUnusedFinder, DegenerateLayouts) {
    std::mt19937 random(3);
    std::vector<Vector3f> line, same, far, wide;
    for (int i = 0; i < 200; ++i) line.emplace_back(float(i) * 0.37f, 5, 1);
    for (int i = 0; i < 50; ++i) same.emplace_back(2, 2, 1);
    for (int i = 0; i < 20; ++i) far.emplace_back(float(i) * 400000, 0, 0);  // beyond 1000000 from the start
    for (int i = 0; i < 100; ++i) wide.emplace_back(i % 2 ? 1e7f : 0.001f * i, float(i), 0);
    ExpectSameAnswersAsTheScan(line, {-10, 5, 1}, random);
    ExpectSameAnswersAsTheScan(same, {2, 2, 1}, random);
    ExpectSameAnswersAsTheScan(far, {0, 0, 0}, random);
    ExpectSameAnswersAsTheScan(wide, {0, 0, 0}, random);
}

TEST(NearestUnusedFinder, PointsAndQueriesThatAreNotFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Vector3f> points = {{nan, 0, 0}, {1, 1, 0}, {inf, 2, 0}, {3, 3, 0}, {1, nan, 0}, {-inf, -inf, 0}};
    NearestUnusedFinder finder(points);
    std::vector<bool> used(points.size(), false);
    for (Vector3f p : {Vector3f(0, 0, 0), Vector3f(nan, 0, 0), Vector3f(inf, 0, 0), Vector3f(3, 3, nan)})
        EXPECT_EQ(finder.Find(p), FindNearestUnused(points, used, p));
    EXPECT_EQ(finder.Find({0, 0, 0}), 1);
    NearestUnusedFinder none({});
    EXPECT_EQ(none.Find({0, 0, 0}), -1);
}

TEST(NearestUnusedFinder, QueryFromFarOutsideTheGrid) {
    std::mt19937 random(5);
    std::vector<Vector3f> points = RandomCloud(random, 300, 50);
    ExpectSameAnswersAsTheScan(points, {-5000, 20000, 0.4f}, random);
    ExpectSameAnswersAsTheScan(points, {2000000, 0, 0.4f}, random);
}

TEST(NearestUnusedFinder, DistanceRoundedDownAcrossACellBorderStillTiesToTheLowerIndex) {
    // The outer two points spread the line over the grid's cells.  Point 2
    // lies three cells to the right of the query, just beyond the border two
    // cells away; its single-precision distance rounds down to exactly that
    // of point 3 on the left, so the lower index, point 2, is the answer.
    std::vector<Vector3f> points = {
        {-72.9782562f, 0, 0}, {30.7913876f, 0, 0}, {0.0861121044f, 0, 0}, {-0.0658942088f, 0, 0}};
    Vector3f query(0.010108945f, 0, 0);
    ASSERT_EQ((points[2] - query).length(), (points[3] - query).length());
    std::vector<bool> used(points.size(), false);
    ASSERT_EQ(FindNearestUnused(points, used, query), 2);
    NearestUnusedFinder finder(points);
    EXPECT_EQ(finder.Find(query), 2);
}
