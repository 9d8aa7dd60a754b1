/*
 * Checks how a mesh is cut by a horizontal plane and how the loose cut lines become closed
 * outlines. Cut fills a plane's lines, vertices and bounds, each line naming its two ends by index
 * into the vertices; LinkOutlines then merges coincident ends, traces chains of lines into
 * polygons, drops points along straight sides and adds the offset polygons. It works on what Cut
 * left in the same object, so Cut comes first unless a test fills lines and vertices by hand.
 * Direction carries meaning throughout: lines have the outside on their left, so material runs
 * clockwise with negative signed area and holes run counter-clockwise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geometry/Matrix4f.h"
#include "slicer/OutlineTracing.h"
#include "slicer/SliceIndex.h"
#include "support/MeshFactory.h"
#include "support/SolidFactory.h"
#include "SlicerFixtures.h"

namespace {

// Up the left side, along the top, down the right: clockwise with y upwards, the direction
// expected of an outline around material.
const std::vector<Vector2f> kCubeCornersClockwise = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

TEST(CutTest, CubeAtMidHeightGivesEightLinesOfSixteenVertices) {
    STLModel cube = ModelOf(MakeBox({0, 0, 0}, {10, 10, 10}));
    CuttingPlane plane;
    // A leftover outline from an earlier use, put there so that the check for empty polygons below
    // shows that Cut discards it.
    plane.polygons.push_back(Square(0, 0, 1));
    plane.Cut(cube, 5, Matrix4f::Identity());
    // Each of the four sides has two triangles crossing z 5, and the top and bottom have none: 4 x
    // 2 = 8 lines. Each line brings its own two ends, so there are 16 vertices until linking
    // merges the shared ones.
    EXPECT_EQ(plane.lines.size(), 8u);
    EXPECT_EQ(plane.vertices.size(), 16u);
    EXPECT_TRUE(plane.polygons.empty());
    EXPECT_EQ(plane.Min, Vector2f(0, 0));
    EXPECT_EQ(plane.Max, Vector2f(10, 10));
}

TEST(CutTest, EveryLineHasTheOutsideOnItsLeft) {
    STLModel cube = ModelOf(MakeBox({0, 0, 0}, {10, 10, 10}));
    CuttingPlane plane;
    plane.Cut(cube, 5, Matrix4f::Identity());
    for (const CutLine& line : plane.lines) {
        Vector2f a = plane.vertices[line.start], b = plane.vertices[line.end];
        Vector2f middle = (a + b) * 0.5f;
        Vector2f left = (b - a).leftPerpendicular().normalized();
        // The square is convex, so the direction from its centre (5, 5) to the middle of a line
        // points outwards. For a line from (0, 0) to (0, 5) the left is (-1, 0) and outward is
        // (-5, -2.5); their dot product is 5, so the outside is on the left.
        Vector2f outward = middle - Vector2f(5, 5);
        EXPECT_GT(Dot(left, outward), 0) << a.x << "," << a.y << " -> " << b.x << "," << b.y;
    }
}

TEST(CutTest, TransformMovesPointsAndBox) {
    STLModel cube = ModelOf(MakeBox({0, 0, 0}, {10, 10, 10}));
    Matrix4f move;
    move.setTranslation({20, 30, 1});
    CuttingPlane plane;
    plane.Cut(cube, 6, move);  // the model's z = 5
    ASSERT_EQ(plane.vertices.size(), 16u);
    // The bounds are those of the moved cut, not of the model: 0 to 10 in x and y, shifted by 20
    // and 30.
    EXPECT_EQ(plane.Min, Vector2f(20, 30));
    EXPECT_EQ(plane.Max, Vector2f(30, 40));
    for (const Vector2f& v : plane.vertices) {
        EXPECT_TRUE(v.x >= 20 && v.x <= 30 && v.y >= 30 && v.y <= 40);
    }
    ASSERT_TRUE(plane.LinkOutlines(6, LinkSettings{}));
    ASSERT_EQ(plane.polygons.size(), 1u);
    EXPECT_TRUE(SameCycle(plane.polygons[0].points, {{20, 30}, {20, 40}, {30, 40}, {30, 30}}, 1e-5f));
}

TEST(CutTest, MirroringTransformKeepsMaterialOnTheRight) {
    STLModel cube = ModelOf(MakeBox({0, 0, 0}, {10, 10, 10}));
    Matrix4f mirror;
    // Negating x alone turns clockwise into counter-clockwise. The lines must be directed after
    // the transform, or this cube's outline would get a positive area and read as a hole.
    mirror.at(0, 0) = -1;
    CuttingPlane plane;
    plane.Cut(cube, 5, mirror);
    ASSERT_TRUE(plane.LinkOutlines(5, LinkSettings{}));
    ASSERT_EQ(plane.polygons.size(), 1u);
    EXPECT_LT(SignedArea2(plane.polygons[0].points), 0);
}

// One triangle cut at z 5, with the number of lines and vertices it must give. The fourth vector
// of each triangle is its normal.
struct SingleTriangleCase {
    const char* name;
    Triangle triangle;
    size_t lines;
    size_t vertices;
};

class SingleTriangleCut : public testing::TestWithParam<SingleTriangleCase> {};

TEST_P(SingleTriangleCut, CornerAtThePlaneCountsAsAbove) {
    STLModel model = ModelOf({GetParam().triangle});
    CuttingPlane plane;
    plane.Cut(model, 5, Matrix4f::Identity());
    EXPECT_EQ(plane.lines.size(), GetParam().lines);
    ASSERT_EQ(plane.vertices.size(), GetParam().vertices);
    // With one corner at z 5 and two at z 1, the two edges leaving the corner both cross the plane
    // at the corner itself. The result is a line of zero length, with both ends at (0, 0), and it
    // is still stored.
    if (GetParam().vertices == 2) {
        EXPECT_EQ(plane.vertices[0], Vector2f(0, 0));
        EXPECT_EQ(plane.vertices[1], Vector2f(0, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SingleTriangleCut,
    testing::Values(
        SingleTriangleCase{"CornerAtPlaneOthersBelow", {{0, 0, 5}, {4, 0, 1}, {0, 4, 1}, {0, 0, 1}}, 1, 2},
        SingleTriangleCase{"CornerAtPlaneOthersAbove", {{0, 0, 5}, {4, 0, 9}, {0, 4, 9}, {0, 0, 1}}, 0, 0},
        SingleTriangleCase{"AllBelow", {{0, 0, 1}, {4, 0, 1}, {0, 4, 2}, {0, 0, 1}}, 0, 0},
        SingleTriangleCase{"FlatAtPlane", {{0, 0, 5}, {4, 0, 5}, {0, 4, 5}, {0, 0, 1}}, 0, 0}),
    [](const testing::TestParamInfo<SingleTriangleCase>& info) { return std::string(info.param.name); });

TEST(CutTest, NormalDifferenceOfTheFloatNearestToTheThresholdTurnsTheLine) {
    // The cut runs from (0, 0) to (0.5, 0), so its left side is (0, 1).  The
    // normal is picked so that the squared difference comes out as 0.2f,
    // which is above 0.2: the line is stored the other way round.
    Triangle triangle{{0, 0, -1}, {0, 0, 1}, {1, 0, 1}, {0.242645383f, 0.500999987f, 0}};
    // The height part of the normal is dropped and the rest scaled to length 1, giving about
    // (0.436, 0.9). Its difference from (0, 1) is (0.436, -0.1), squared 0.19 + 0.01 = 0.2.
    Vector2f normal(triangle.Normal.x, triangle.Normal.y);
    normal.normalize();
    // Guards the premise: if the arithmetic gave a neighbouring float, the case would no longer
    // sit right at the threshold and the checks below would prove nothing about it.
    ASSERT_EQ((normal - Vector2f(0, 1)).lengthSquared(), 0.2f);
    CuttingPlane plane;
    plane.Cut(ModelOf({triangle}), 0, Matrix4f::Identity());
    ASSERT_EQ(plane.vertices.size(), 2u);
    ASSERT_EQ(plane.vertices[0], Vector2f(0, 0));
    ASSERT_EQ(plane.vertices[1], Vector2f(0.5f, 0));
    ASSERT_EQ(plane.lines.size(), 1u);
    // Turning a line swaps its two indices; the vertices stay in the order in which the edges were
    // cut.
    EXPECT_EQ(plane.lines[0].start, 1);
    EXPECT_EQ(plane.lines[0].end, 0);
}

TEST(CutTest, AtTopFaceHeightSideTrianglesGiveTheTopEdges) {
    STLModel cube = ModelOf(MakeBox({0, 0, 0}, {10, 10, 10}));
    CuttingPlane plane;
    plane.Cut(cube, 10, Matrix4f::Identity());
    // Each side: one triangle with two top corners (the edge), one with one
    // (a line of zero length); the top face gives nothing.
    ASSERT_EQ(plane.lines.size(), 8u);
    int edges = 0, points = 0;
    for (const CutLine& line : plane.lines) {
        float length = Distance(plane.vertices[line.start], plane.vertices[line.end]);
        // Compared with exactly 0 because both ends must be the same corner, bit for bit. The
        // length of a real edge is allowed some rounding.
        if (length == 0) ++points;
        if (std::abs(length - 10) < 1e-5f) ++edges;
    }
    EXPECT_EQ(edges, 4);
    EXPECT_EQ(points, 4);
}

TEST(CutTest, AtBottomFaceHeightGivesNothing) {
    STLModel cube = ModelOf(MakeBox({0, 0, 0}, {10, 10, 10}));
    CuttingPlane plane;
    // A corner at the plane's height counts as above it, so at z 0 the whole cube is above and no
    // edge crosses. With the test at the top face this fixes the rule that a cut shows what lies
    // just below the plane.
    plane.Cut(cube, 0, Matrix4f::Identity());
    EXPECT_TRUE(plane.lines.empty());
    EXPECT_TRUE(plane.vertices.empty());
}

TEST(LinkOutlinesTest, CubeMergesTracesAndCleansToFourClockwiseCorners) {
    STLModel cube = ModelOf(MakeBox({0, 0, 0}, {10, 10, 10}));
    CuttingPlane plane;
    plane.Cut(cube, 5, Matrix4f::Identity());

    // The copy goes through merging and tracing by hand so that the counts in between can be seen;
    // the original takes the same cut through LinkOutlines.
    CuttingPlane steps = plane;
    ASSERT_TRUE(WeldCoincidentVertices(steps.lines, steps.vertices));
    // The 16 ends lie at 8 places: the four corners, and the middle of each side, where the
    // diagonal between its two triangles crosses z 5. Tracing keeps all 8, and only the later
    // clean-up removes the middles.
    EXPECT_EQ(steps.vertices.size(), 8u);
    ASSERT_TRUE(TraceOutlines(steps.lines, steps.vertices, steps.polygons));
    ASSERT_EQ(steps.polygons.size(), 1u);
    EXPECT_EQ(steps.polygons[0].points.size(), 8u);

    ASSERT_TRUE(plane.LinkOutlines(5, LinkSettings{0.35f}));
    EXPECT_EQ(plane.vertices.size(), 8u);
    ASSERT_EQ(plane.polygons.size(), 1u);
    EXPECT_TRUE(SameCycle(plane.polygons[0].points, kCubeCornersClockwise, 1e-5f));
    UpdateHoleFlag(plane.polygons[0]);
    EXPECT_FALSE(plane.polygons[0].hole);
    EXPECT_EQ(plane.offsetPolygons.size(), 1u);
}

TEST(LinkOutlinesTest, ThroughHoleRunsCounterClockwiseAndIsAHole) {
    STLModel block = ModelOf(MakeBoxWithHole({0, 0, 0}, {20, 20, 10}, 10));
    CuttingPlane plane;
    plane.Cut(block, 5, Matrix4f::Identity());
    ASSERT_TRUE(plane.LinkOutlines(5, LinkSettings{0.35f}));
    ASSERT_EQ(plane.polygons.size(), 2u);
    int holes = 0;
    for (Polygon& polygon : plane.polygons) {
        UpdateHoleFlag(polygon);
        // Corners of the outer outline have x 0 or 20, those of the hole 5 or 15, so one point
        // tells them apart. This relies on the clean-up having removed the middles of sides: a
        // first point of (10, 0) would pass the outer outline off as the inner one.
        bool inner = polygon.points[0].x > 1 && polygon.points[0].x < 19;
        EXPECT_EQ(polygon.hole, inner);
        EXPECT_EQ(SignedArea2(polygon.points) > 0, inner);
        if (polygon.hole) {
            ++holes;
            EXPECT_TRUE(SameCycle(polygon.points, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, 1e-5f));
        }
    }
    EXPECT_EQ(holes, 1);
}

TEST(LinkOutlinesTest, EmptyCutLinksAtOnceWithoutDrawing) {
    CuttingPlane plane;
    RecordingSliceDrawing drawing;
    LinkSettings link{1};
    // Display is switched on so that the lack of drawing calls can only come from the cut being
    // empty. Having nothing to link counts as success.
    link.display = true;
    EXPECT_TRUE(plane.LinkOutlines(5, link, &drawing));
    EXPECT_TRUE(plane.polygons.empty());
    EXPECT_TRUE(plane.offsetPolygons.empty());
    EXPECT_TRUE(drawing.calls.empty());
}

TEST(LinkOutlinesTest, OpenChainIsClosedAcrossTheFacetItLacks) {
    // A closed cube beside a cube that lost one side facet: at z 5 its cut
    // misses half of its +x side.
    std::vector<Triangle> triangles = MakeBox({0, 0, 0}, {10, 10, 10});
    std::vector<Triangle> broken = MakeBox({20, 0, 0}, {10, 10, 10});
    // Removes just the first facet facing +x and leaves its partner, so half of that side remains.
    // The loop must stop after the erase, which shifts the facets behind it and changes the size.
    for (size_t i = 0; i < broken.size(); ++i)
        if (broken[i].Normal.x > 0.5f) {
            broken.erase(broken.begin() + i);
            break;
        }
    triangles.insert(triangles.end(), broken.begin(), broken.end());
    STLModel model = ModelOf(triangles);
    CuttingPlane plane;
    plane.Cut(model, 5, Matrix4f::Identity());
    RecordingSliceDrawing drawing;
    ASSERT_TRUE(plane.LinkOutlines(5, LinkSettings{0.35f}, &drawing));
    EXPECT_EQ(plane.chainsClosed, 1u);
    EXPECT_EQ(plane.chainsDropped, 0u);
    ASSERT_EQ(plane.polygons.size(), 2u);
    const std::vector<Vector2f> intact = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // The missing stretch is 5 long against 35 that were cut. The straight segment across it lies
    // on the side itself, so after the clean-up the same four corners come out as for a whole
    // cube.
    const std::vector<Vector2f> closed = {{20, 0}, {20, 10}, {30, 10}, {30, 0}};
    // The order of the outlines is not part of what is promised, so the test first finds out which
    // one is the intact cube.
    bool intactFirst = SameCycle(plane.polygons[0].points, intact, 1e-5f);
    EXPECT_TRUE(SameCycle(plane.polygons[intactFirst ? 0 : 1].points, intact, 1e-5f));
    EXPECT_TRUE(SameCycle(plane.polygons[intactFirst ? 1 : 0].points, closed, 1e-5f));
    EXPECT_EQ(plane.offsetPolygons.size(), 2u);
    EXPECT_EQ(drawing.Count("colour 1 1 0 1"), 1u);
}

TEST(LinkOutlinesTest, CutThatLeavesOutMoreThanHalfItsLengthFailsAndKeepsWhatClosed) {
    // A closed cube beside a long box open at both ends: its cut is two
    // lines 40 long and 20 apart.  Spanning both gaps would take more than
    // kChordShare of their length.
    std::vector<Triangle> triangles = MakeBox({0, 0, 0}, {10, 10, 10});
    std::vector<Triangle> tube = MakeBox({20, 0, 0}, {40, 20, 10});
    // Takes off both end faces, the facets whose normals point along x, so nothing joins the two
    // long sides.
    tube.erase(std::remove_if(tube.begin(), tube.end(), [](const Triangle& t) { return std::fabs(t.Normal.x) > 0.5f; }),
               tube.end());
    triangles.insert(triangles.end(), tube.begin(), tube.end());
    CuttingPlane plane;
    plane.Cut(ModelOf(triangles), 5, Matrix4f::Identity());
    RecordingSliceDrawing drawing;
    // The two dropped chains are 80 long together and the closed cube's outline is 40, so two
    // thirds of the cut would be missing.
    EXPECT_FALSE(plane.LinkOutlines(5, LinkSettings{0.35f}, &drawing));
    EXPECT_EQ(plane.chainsClosed, 0u);
    EXPECT_EQ(plane.chainsDropped, 2u);
    ASSERT_EQ(plane.polygons.size(), 1u);
    // All 8 traced points are still there, middles of sides included: after a failure the outline
    // is kept as traced, without clean-up, offset polygons or yellow drawing.
    EXPECT_TRUE(SameCycle(plane.polygons[0].points, {{0, 0}, {0, 5}, {0, 10}, {5, 10}, {10, 10}, {10, 5}, {10, 0}, {5, 0}},
                          1e-5f));
    EXPECT_TRUE(plane.offsetPolygons.empty());
    EXPECT_EQ(drawing.Count("colour 1 1 0 1"), 0u);
}

TEST(LinkOutlinesTest, LineEndsOutsideTheVerticesFailInsteadOfReadingPastThem) {
    CuttingPlane plane;
    plane.vertices = {{0, 0}, {1, 0}};
    // Line ends must be indices below the number of vertices. Here 7 points past a list of two,
    // and the answer must be a plain false.
    plane.lines = {{0, 7}};
    EXPECT_FALSE(plane.LinkOutlines(0, LinkSettings{1}));
}

TEST(LinkOutlinesTest, DrawsWhateverTheDisplayFlagSays) {
    STLModel cube = ModelOf(MakeBox({0, 0, 0}, {10, 10, 10}));
    CuttingPlane plane;
    plane.Cut(cube, 5, Matrix4f::Identity());
    RecordingSliceDrawing drawing;
    ASSERT_TRUE(plane.LinkOutlines(5, LinkSettings{0.35f}, &drawing));
    // Sixteen is the count before coincident ends are merged, as only 8 vertices remain
    // afterwards. The loop below has 4 points, so the outline is drawn after its clean-up.
    EXPECT_EQ(drawing.Count("points 16 5"), 1u);  // every vertex, green, size 5
    EXPECT_EQ(drawing.Count("pointsize 5"), 1u);
    EXPECT_EQ(drawing.Count("colour 1 1 0 1"), 1u);  // the yellow outlines
    EXPECT_EQ(drawing.Count("loop 4 5"), 1u);
    EXPECT_EQ(drawing.Count("colour 1 1 1 1"), 1u);  // the fast shrink's colour
}

struct CollinearCase {
    const char* name;
    std::vector<Vector2f> points;
    std::vector<Vector2f> kept;
};

class RemoveCollinear : public testing::TestWithParam<CollinearCase> {};

TEST_P(RemoveCollinear, KeepsOnlyTurningPoints) {
    std::vector<Polygon> polygons(1);
    polygons[0].points = GetParam().points;
    RemoveCollinearPoints(polygons, 0.001f);
    // Compared exactly, order and first point included: points may be dropped but not moved.
    EXPECT_EQ(polygons[0].points, GetParam().kept);
}

// Of two equal points in a row both stay, while of three the middle one goes, since both its
// neighbours lie on it. The two slight bends show that distance from the line counts as well:
// 0.001 off is dropped, 0.8 off stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveCollinear,
    testing::Values(
        CollinearCase{"MiddlesOfSides", {{0, 0}, {0, 5}, {0, 10}, {5, 10}, {10, 10}, {10, 5}, {10, 0}, {5, 0}},
                      {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
        CollinearCase{"RepeatedPointStays", {{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}},
                      {{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}}},
        CollinearCase{"PointOnCoincidingNeighboursGoes", {{0, 0}, {3, 3}, {3, 3}, {3, 3}, {10, 0}},
                      {{0, 0}, {3, 3}, {3, 3}, {10, 0}}},
        CollinearCase{"SlightBendBelowTolerance", {{0, 0}, {0, 10}, {10, 10.001f}, {20, 10}, {20, 0}},
                      {{0, 0}, {0, 10}, {20, 10}, {20, 0}}},
        // Below the tolerance too, but 0.8 off the line of its neighbours.
        CollinearCase{"SlightBendBetweenLongEdgesStays", {{0, 0}, {0, 10}, {100, 10.8f}, {200, 10}, {200, 0}},
                      {{0, 0}, {0, 10}, {100, 10.8f}, {200, 10}, {200, 0}}},
        CollinearCase{"EmptyStaysEmpty", {}, {}}),
    [](const testing::TestParamInfo<CollinearCase>& info) { return std::string(info.param.name); });

TEST(UpdateHoleFlagTest, PicksTheRightmostTopPointAndReadsTheTurn) {
    Polygon clockwise;
    clockwise.points = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // Set to the wrong value beforehand, so that the check shows the flag being cleared and not
    // merely left alone.
    clockwise.hole = true;
    // Points 1 and 2 share the top height and point 2 lies further right. An outline cannot bend
    // inwards at such an extreme corner, so the turn there gives the direction of the whole: right
    // here, hence no hole, and left in the next case.
    EXPECT_EQ(UpdateHoleFlag(clockwise), 2);
    EXPECT_FALSE(clockwise.hole);

    Polygon counter;
    counter.points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(UpdateHoleFlag(counter), 2);
    EXPECT_TRUE(counter.hole);

    Polygon empty;
    empty.hole = true;
    // Without points there is no turn to read, so the flag keeps its value. The 0 returned is then
    // not a usable index.
    EXPECT_EQ(UpdateHoleFlag(empty), 0);
    EXPECT_TRUE(empty.hole);
}

TEST(DrawCutTest, DrawsLinesEndsAndNumbers) {
    CuttingPlane plane;
    plane.vertices = {{0, 0}, {2, 0}, {2, 2}};
    plane.lines = {{0, 1}, {1, 2}};
    plane.offsetPolygons.push_back(Square(0, 0, 1));
    RecordingSliceDrawing drawing;
    plane.DrawCut(3, true, true, &drawing);
    EXPECT_EQ(drawing.Count("colour 1 0 0 1"), 1u);
    // Two lines with two ends each make 4 points, all at height 3. Vertex 1 belongs to both lines
    // and is therefore passed twice.
    EXPECT_EQ(drawing.Count("lines 4 3"), 1u);
    EXPECT_EQ(drawing.Count("points 4 3"), 1u);
    EXPECT_EQ(drawing.Count("label 3 3"), 1u);  // the fourth offset point
    EXPECT_EQ(drawing.Count("label 1 3"), 2u);  // offset point 1 and line 1
    DrawLabel(std::string(150, 'x'), 0, 0, 0, &drawing);
    // A label is cut to 99 characters: of the 150 given, the last 51 are lost.
    EXPECT_EQ(drawing.calls.back(), "label " + std::string(99, 'x') + " 0");
}

}  // namespace

namespace {

TEST(FindNearestVerticesTest, TiesGoToTheLowerIndexAndFarPointsKeepThePreviousChoice) {
    // A vertex is not its own neighbour, or vertex 0 would choose itself. Vertices 1 and 2 are at
    // distance 1 from both 0 and 4, and the tie goes to 0.
    std::vector<Vector2f> vertices = {{0, 0}, {1, 0}, {-1, 0}, {3e7f, 0}, {0, 0}};
    std::vector<int32_t> nearest = FindNearestVertices(vertices);
    // 0: vertex 4 is at distance 0.  3: nothing within 9999999, keeps 2's choice.
    EXPECT_EQ(nearest, (std::vector<int32_t>{4, 0, 0, 0, 0}));
    // A lone vertex has no neighbour and still gets 0, its own index, so a result need not name
    // another vertex.
    EXPECT_EQ(FindNearestVertices({{5, 5}}), (std::vector<int32_t>{0}));
}

}  // namespace

namespace {

// The wedge: the profile (0, 0), (40, 0), (40, 3), (0, 9.5) in x and z,
// 20 deep in y.  Its slope meets the end face in a row of corners at z 3.
STLModel Wedge() {
    // Centred on the origin; the move by (20, 20, 3) below brings it into place. The point (20, 0)
    // lands at x 40 and z 0 + 3 = 3.
    std::vector<Vector2f> profile = {{-20, -3}, {20, -3}, {20, 0}, {-20, 6.5f}};  // around its inside
    Matrix4f stand;  // profile y up, extrusion along -y: a quarter turn, exactly
    // The entries are written as whole numbers because sines and cosines could leave the row of
    // corners slightly off z 3, and the cut at 3 would then miss it.
    stand.at(1, 1) = 0;
    stand.at(1, 2) = -1;
    stand.at(2, 1) = 1;
    stand.at(2, 2) = 0;
    stand.setTranslation({20, 20, 3});
    std::vector<Triangle> triangles = MakeTwistedExtrusion(profile, 20, 1, 0);
    for (Triangle& t : triangles) {
        for (Vector3f* v : {&t.A, &t.B, &t.C}) *v = stand.transformPoint(*v);
        // The normal takes the same quarter turn, (x, y, z) to (x, -z, y), but not the move, since
        // it is a direction.
        t.Normal = Vector3f(t.Normal.x, -t.Normal.z, t.Normal.y);
    }
    return ModelOf(triangles);
}

double LinkedArea(const STLModel& model, float z) {
    CuttingPlane plane;
    plane.Cut(model, z, Matrix4f::Identity());
    EXPECT_TRUE(plane.LinkOutlines(z, LinkSettings{})) << "at z " << z;
    // Outlines around material have negative area, so the sign is changed to give the material a
    // positive one.
    return -AreaOf(plane.polygons);
}

}  // namespace

// Where several cut points coincide (a corner in the plane, shared by the
// triangles around it), the cut is the section just below the plane.
TEST(LinkOutlinesTest, CutsThroughCornersAndFacesTakeTheSectionJustBelow) {
    struct Case {
        const char* name;
        STLModel model;
        float z;
        double area;
    };
    // The boxes share only the upright edge at x 10, y 10, so four line ends meet in one point of
    // the cut. The area must be 200 however the lines are joined there.
    std::vector<Triangle> touching = MakeBox({0, 0, 0}, {10, 10, 10});
    for (const Triangle& t : MakeBox({10, 10, 0}, {10, 10, 10})) touching.push_back(t);
    // The wedge's slope starts at z 3 on the end face, so just below it the section is still the
    // full rectangle, 40 x 20 = 800, as at z 2, where no corner is in the plane.
    const Case cases[] = {
        {"a row of corners of the wedge", Wedge(), 3, 40 * 20},
        {"the wedge between its rows", Wedge(), 2, 40 * 20},
        {"the top face of a thin sheet", ModelOf(MakeBox({0, 0, 0}, {15, 15, 0.2f})), 0.2f, 15 * 15},
        {"two boxes touching along an edge", ModelOf(touching), 5, 2 * 100},
    };
    for (const Case& c : cases) EXPECT_NEAR(LinkedArea(c.model, c.z), c.area, 1e-3) << c.name;
}
