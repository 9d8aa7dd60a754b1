// Closing the open chains of a cut: joining, chord closing, dropping with
// counts, orientation, and the cost of linking a damaged cut.
#include <gtest/gtest.h>

#include <random>

#include "geometry/Matrix4f.h"
#include "slicer/ChainClosing.h"
#include "slicer/CutChains.h"
#include "slicer/OutlineTracing.h"
#include "support/MeshFactory.h"
#include "SlicerFixtures.h"

namespace {

// A cut made of polylines: each runs through its points in order, every
// line with its own two vertices, as Cut makes them.
struct Sketch {
    std::vector<CutLine> lines;
    std::vector<Vector2f> vertices;

    Sketch& Path(const std::vector<Vector2f>& points) {
        for (size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1]);
        return *this;
    }
    Sketch& Loop(std::vector<Vector2f> points) {
        points.push_back(points.front());
        return Path(points);
    }
    Sketch& Line(const Vector2f& from, const Vector2f& to) {
        int32_t n = static_cast<int32_t>(vertices.size());
        vertices.push_back(from);
        vertices.push_back(to);
        lines.push_back({n, n + 1});
        return *this;
    }
};

struct ClosingCase {
    const char* name;
    Sketch cut;
    size_t closed, dropped, outlines;
    double area;  // of all outlines, negative for clockwise material
};

class ChainClosingCases : public testing::TestWithParam<ClosingCase> {};

TEST_P(ChainClosingCases, ClosesJoinsAndDropsAsTheRulesSay) {
    const ClosingCase& c = GetParam();
    std::vector<Polygon> polygons;
    ChainClosing closing = CloseOpenChains(c.cut.lines, c.cut.vertices, 0.7f, polygons);
    EXPECT_EQ(closing.closed, c.closed);
    EXPECT_EQ(closing.dropped, c.dropped);
    EXPECT_EQ(polygons.size(), c.outlines);
    EXPECT_NEAR(AreaOf(polygons), c.area, 1e-3);
}

// Clockwise (material inside) square corners from (x, y), size s.
std::vector<Vector2f> Clockwise(float x, float y, float s) { return {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainClosingCases,
    testing::Values(
        ClosingCase{"ClosedSquareIsNoOpenChain", Sketch().Loop(Clockwise(0, 0, 10)), 0, 0, 1, -100},
        // Half a side is 5 of the 35 walked: a short chord.
        ClosingCase{"MissingHalfASideClosesByItsChord",
                    Sketch().Path({{0, 5}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}), 1, 0, 1, -100},
        // A whole side is 10 of 30, within kChordShare.
        ClosingCase{"MissingAWholeSideClosesByIt", Sketch().Path({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), 1, 0, 1, -100},
        // Two sides: the chord is 14.1 of 20.
        ClosingCase{"MissingTwoSidesIsDropped", Sketch().Path({{0, 0}, {0, 10}, {10, 10}}), 0, 1, 0, 0},
        // Two halves, 0.5 apart at both joints: within the line width.
        ClosingCase{"HalvesWithinTheLineWidthAreJoined",
                    Sketch().Path({{0, 0}, {0, 10}, {4.75f, 10}}).Path({{5.25f, 10}, {10, 10}, {10, 0}, {0.5f, 0}}), 2,
                    0, 1, -100},
        // Two gaps of 4, beyond the line width, but together 8 of 174.
        ClosingCase{"WideGapsOfALongRunAreSpanned",
                    Sketch().Path({{18, 0}, {0, 0}, {0, 40}, {18, 40}}).Path({{22, 40}, {40, 40}, {40, 0}, {22, 0}}), 2,
                    0, 1, -1600},
        // Gaps of 4 and 6 are more than kChordShare of 14 + 4.
        ClosingCase{"WideGapsOfShortChainsAreNot",
                    Sketch().Path({{0, 0}, {0, 4}, {10, 4}}).Path({{10, 0}, {6, 0}}), 0, 2, 0, 0},
        // The square's own ends are nearer than the stray line's, which
        // closes nothing.
        ClosingCase{"NearestEndsFirstAStrayLineIsDropped",
                    Sketch().Path({{5, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}, {6, 0}}).Line({5.5f, -3}, {5.5f, -6}),
                    1, 1, 1, -100},
        // Points 5e-5 apart are one point: the loop is closed as it stands.
        ClosingCase{"PointsWithinTheWeldAreOne",
                    Sketch().Path({{0, 0}, {0, 10}, {10, 10}}).Path({{10.00005f, 10}, {10, 0}, {0, 0.00005f}}), 0, 0, 1,
                    -100},
        ClosingCase{"ALoneLineClosesNothing", Sketch().Line({0, 0}, {10, 0}), 0, 1, 0, 0},
        // A short line in the gap of a square: nearer to itself than to the
        // square's ends, but it bridges the gap rather than closing alone.
        ClosingCase{"AShortLineBridgesAGap",
                    Sketch().Path({{4, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}, {6, 0}}).Line({4.8f, 0}, {5.2f, 0}), 2,
                    0, 1, -100}),
    [](const testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });

TEST(ChainClosingTest, DirectionComesFromMostOfTheLinesOrElseFromNesting) {
    // The outer square with one of its four sides reversed: three quarters
    // of it runs clockwise, so it is an outer boundary.  The inner one has
    // two sides reversed, which tells nothing: it lies inside the outer,
    // so it is a hole and runs counter-clockwise.
    Sketch cut;
    cut.Path({{0, 0}, {0, 30}, {30, 30}, {30, 0}}).Line({0, 0}, {30, 0});
    cut.Path({{10, 10}, {10, 20}, {20, 20}}).Line({10, 10}, {20, 10}).Line({20, 10}, {20, 20});
    cut.Path({{40, 0}, {40, 1}});  // an open chain, so that the cut is closed chain by chain
    std::vector<Polygon> polygons;
    ChainClosing closing = CloseOpenChains(cut.lines, cut.vertices, 0.7f, polygons);
    EXPECT_EQ(closing.dropped, 1u);
    ASSERT_EQ(polygons.size(), 2u);
    for (const Polygon& polygon : polygons) {
        bool inner = polygon.points[0].x > 5 && polygon.points[0].x < 25;
        EXPECT_EQ(SignedArea2(polygon.points) > 0, inner) << (inner ? "hole" : "outer boundary");
    }
}

TEST(CutChainsTest, EveryLineIsWalkedOnceIntoOpenThenClosedChains) {
    // A figure eight (two squares sharing a corner) and a path through it.
    Sketch cut;
    cut.Loop(Clockwise(0, 0, 10)).Loop(Clockwise(10, 10, 10)).Path({{-5, 5}, {0, 5}});
    std::vector<CutChain> chains = WalkCutChains(cut.lines, cut.vertices, kWeldDistance);
    size_t points = 0;
    double length = 0;
    for (const CutChain& chain : chains) {
        points += chain.points.size() - (chain.closed ? 0 : 1);
        length += chain.length;
    }
    EXPECT_EQ(points, cut.lines.size());  // one step per line
    EXPECT_NEAR(length, 85, 1e-4);
    ASSERT_FALSE(chains.empty());
    EXPECT_FALSE(chains.front().closed);  // from the ends of odd degree first
}

// Total points of the outlines: one per step of a walk.
size_t PointsOf(const std::vector<Polygon>& polygons) {
    size_t points = 0;
    for (const Polygon& polygon : polygons) points += polygon.points.size();
    return points;
}

TEST(TraceOutlinesTest, NeverWalksALineTwice) {
    std::mt19937 random(41);
    for (int round = 0; round < 400; ++round) {
        int vertexCount = 2 + round % 9;
        std::uniform_int_distribution<int> vertex(0, vertexCount - 1);
        std::vector<Vector2f> vertices;
        for (int v = 0; v < vertexCount; ++v) vertices.push_back({float(v), float(v * v)});
        std::vector<CutLine> lines(1 + round % 25);
        for (CutLine& line : lines) line = {vertex(random), vertex(random)};
        for (bool followDirection : {false, true}) {
            std::vector<Polygon> polygons;
            TraceOutlines(lines, vertices, polygons, followDirection);
            ASSERT_LE(PointsOf(polygons), lines.size()) << "round " << round;
        }
    }
}

// Linking a cut: the steps the trace and the chain closing take, counted by
// the points they put out, for every cut of a mesh.
struct LinkCost {
    size_t lines = 0, points = 0, repaired = 0;
};

LinkCost CostOfLinking(const STLModel& model) {
    LinkCost cost;
    for (float z = 0.05f; z < model.Max.z; z += 0.3f) {
        CuttingPlane plane;
        plane.Cut(model, z, Matrix4f::Identity());
        cost.lines += plane.lines.size();
        plane.CloseOutlines(z, 0.7f);
        cost.points += PointsOf(plane.polygons);
        cost.repaired += plane.chainsClosed + plane.chainsDropped > 0;
    }
    return cost;
}

TEST(LinkOutlinesTest, ADamagedCutCostsAboutWhatASoundOneDoes) {
    std::vector<Triangle> sound = MakeTessellatedSolid(20000);
    LinkCost intact = CostOfLinking(ModelOf(sound));
    LinkCost damaged = CostOfLinking(ModelOf(DamageMesh(sound, MeshDamage{0.005, 0.005, 0.005, 0.05f, 7})));
    EXPECT_GT(damaged.repaired, 10u);
    // Every point of an outline is one line walked (or one gap spanned,
    // at most one per line): no line is walked twice.
    EXPECT_LE(intact.points, intact.lines);
    EXPECT_LE(damaged.points, damaged.lines + damaged.lines / 10);
    EXPECT_GT(damaged.points, intact.points / 2);
}

}  // namespace

namespace {

std::vector<Triangle> TurnedInsideOut(std::vector<Triangle> mesh) {
    for (Triangle& t : mesh) {
        std::swap(t.B, t.C);
        t.Normal = t.Normal * -1.0f;
    }
    return mesh;
}

TEST(LinkOutlinesTest, ABodyWhoseFacetsAllFaceInwardKeepsItsMaterialAndHole) {
    // Closed and welded exactly, but every line has the material on its
    // left: the outer boundary comes out as a hole inside nothing.
    STLModel block = ModelOf(TurnedInsideOut(MakeBoxWithHole({0, 0, 0}, {20, 20, 10}, 10)));
    CuttingPlane plane;
    plane.Cut(block, 5, Matrix4f::Identity());
    ASSERT_TRUE(plane.LinkOutlines(5, LinkSettings{0.35f}));
    ASSERT_EQ(plane.polygons.size(), 2u);
    for (const Polygon& polygon : plane.polygons) {
        bool inner = polygon.points[0].x > 1 && polygon.points[0].x < 19;
        EXPECT_EQ(SignedArea2(polygon.points) > 0, inner) << (inner ? "hole" : "outer boundary");
    }
    EXPECT_NEAR(AreaOf(plane.polygons), -(400 - 100), 1e-3);
}

}  // namespace
