// The indexed cut, the tree search for nearest vertices, the indexed walk,
// the welding of cut points by cells and the infill's lines that test only
// the edges near them against their straightforward forms, on random and
// damaged meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "geometry/Intersection.h"
#include "geometry/Matrix4f.h"
#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "slicer/CutChains.h"
#include "slicer/Infill.h"
#include "slicer/LayerHeights.h"
#include "slicer/MoveSettings.h"
#include "slicer/Shrink.h"
#include "slicer/OutlineTracing.h"
#include "slicer/SliceIndex.h"
#include "support/MeshFactory.h"
#include "ReferenceLinking.h"
#include "SlicerFixtures.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Compares bytes rather than values: 0 and -0 count as different, and a NaN equals a NaN of the
// same bits, which == would deny. The check for empty keeps a possibly null data pointer away from
// memcmp.
bool SameBits(const std::vector<Vector2f>& a, const std::vector<Vector2f>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector2f)) == 0);
}

// Order and direction count: a line from 1 to 2 differs from one from 2 to 1.
bool SameLines(const std::vector<CutLine>& a, const std::vector<CutLine>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].start || a[i].end != b[i].end) return false;
    return true;
}

// Looks at the points alone, in order and from the same starting point; a polygon's other fields
// are not compared.
bool SamePolygons(const std::vector<Polygon>& a, const std::vector<Polygon>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameBits(a[i].points, b[i].points)) return false;
    return true;
}

// On the grid, x and y are whole numbers and z is a multiple of 0.5 up to 5. That yields flat
// triangles, repeated corners and corners lying exactly on a cut height, cases that random floats
// would hardly produce.
std::vector<Triangle> RandomTriangles(std::mt19937& random, int count, bool onGrid) {
    std::uniform_real_distribution<float> coordinate(0, 10);
    std::uniform_int_distribution<int> grid(0, 10);
    auto corner = [&] {
        if (onGrid) return Vector3f(float(grid(random)), float(grid(random)), float(grid(random)) * 0.5f);
        return Vector3f(coordinate(random), coordinate(random), coordinate(random));
    };
    std::vector<Triangle> triangles;
    for (int i = 0; i < count; ++i) {
        Triangle t{corner(), corner(), corner(), {}};
        t.Normal = FacetNormal(t.A, t.B, t.C);
        triangles.push_back(t);
    }
    return triangles;
}

// Turns about z (cosine 0.8, sine 0.6), stretches z by 1.5 and moves the result. A corner at
// height 2 ends up at 2 * 1.5 + 0.7 = 3.7, so an index built on untransformed heights would be
// found out.
Matrix4f TurnedScaledMoved() {
    Matrix4f m(0.8f, -0.6f, 0, 12.5f,
               0.6f, 0.8f, 0, -3.25f,
               0, 0, 1.5f, 0.7f,
               0, 0, 0, 1);
    return m;
}

// One index serves the whole list of heights, while the plain cut goes back to the model each
// time. The ASSERTs leave this helper at the first mismatch, but the calling test carries on.
void ExpectSameCuts(const STLModel& model, const Matrix4f& transform, const std::vector<float>& heights) {
    SliceIndex index(model, transform);
    for (float z : heights) {
        CuttingPlane plain, indexed;
        plain.Cut(model, z, transform);
        indexed.Cut(index, z);
        ASSERT_TRUE(SameBits(plain.vertices, indexed.vertices)) << "z " << z;
        ASSERT_TRUE(SameLines(plain.lines, indexed.lines)) << "z " << z;
        // The bounds are compared even for an empty cut, so both planes must also agree on the
        // values they hold when nothing was cut.
        ASSERT_TRUE(SameBits({plain.Min, plain.Max}, {indexed.Min, indexed.Max}));
    }
}

// The step is added up repeatedly and the upper end is left out. 0.25 is exact in binary, so those
// heights are hit exactly, whereas 0.1 gathers rounding errors.
std::vector<float> Heights(float from, float to, float step) {
    std::vector<float> heights;
    for (float z = from; z < to; z += step) heights.push_back(z);
    return heights;
}

TEST(IndexedCutTest, EqualsThePlainCutOnRandomTriangles) {
    std::mt19937 random(11);
    for (bool onGrid : {false, true}) {
        STLModel model = ModelOf(RandomTriangles(random, 400, onGrid));
        std::vector<float> heights = Heights(-1, 12, 0.25f);  // hits the grid's corner heights exactly
        // Heights far outside the mesh, and NaN, for which comparisons are false: a lookup by
        // height must answer them just as the plain loop over triangles does.
        for (float z : {-kInf, kInf, kNaN, 1e30f, -1e30f}) heights.push_back(z);
        ExpectSameCuts(model, Matrix4f::Identity(), heights);
        ExpectSameCuts(model, TurnedScaledMoved(), heights);
    }
}

TEST(IndexedCutTest, EqualsThePlainCutOnADamagedTorus) {
    STLModel model = ModelOf(DamageMesh(MakeTessellatedSolid(6000), MeshDamage{0.05, 0.05, 0.05, 0.2f, 3}));
    ExpectSameCuts(model, TurnedScaledMoved(), Heights(-0.5f, 32, 0.1f));
}

TEST(IndexedCutTest, CornersThatAreNotFiniteAndTallTriangles) {
    std::mt19937 random(5);
    std::vector<Triangle> triangles = RandomTriangles(random, 50, false);
    // One corner, then two, then three without a finite height. The last triangle spans -1000 to
    // 1000 and so crosses the whole range of ordinary heights, which an index by height has to
    // allow for.
    triangles.push_back({{0, 0, kNaN}, {1, 0, 5}, {0, 1, 2}, {0, 0, 1}});
    triangles.push_back({{0, 0, kInf}, {1, 0, 5}, {0, 1, -kInf}, {0, 0, 1}});
    triangles.push_back({{0, 0, kNaN}, {1, 0, kNaN}, {0, 1, kNaN}, {0, 0, 1}});
    triangles.push_back({{0, 0, -1000}, {1, 0, 1000}, {0, 1, 3}, {0, 0, 1}});
    STLModel model = ModelOf(triangles);
    std::vector<float> heights = Heights(-2, 12, 0.3f);
    heights.push_back(-999);
    heights.push_back(999);
    ExpectSameCuts(model, Matrix4f::Identity(), heights);
    SliceIndex index(model, Matrix4f::Identity());
    // The corner at infinity doesn't count towards the top, which comes from the tall triangle; a
    // model without triangles has its top at minus infinity.
    EXPECT_EQ(index.Top(), 1000);
    EXPECT_EQ(SliceIndex(STLModel(), Matrix4f::Identity()).Top(), -kInf);
}

void ExpectSameNearest(const std::vector<Vector2f>& vertices, const char* what) {
    EXPECT_EQ(FindNearestVertices(vertices), FindNearestVerticesByScan(vertices)) << what;
}

// The tree has to match the scan's choice of index, not just the distance. The 700 grid points
// share 49 places, so ties abound, and the points on one vertical have no spread in x to divide
// them by.
TEST(NearestVerticesTest, TreeSearchEqualsTheFullScan) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    std::uniform_int_distribution<int> small(0, 6);
    std::vector<Vector2f> scattered, gridded, line, withDuplicates, odd;
    for (int i = 0; i < 700; ++i) {
        scattered.push_back({coordinate(random), coordinate(random)});
        gridded.push_back({float(small(random)), float(small(random))});  // many equal distances
        line.push_back({3, float(small(random)) * 0.5f});                 // all on one vertical
        Vector2f p(coordinate(random), coordinate(random));
        withDuplicates.push_back(p);
        // Every third point is doubled right away, giving neighbours at distance 0.
        if (i % 3 == 0) withDuplicates.push_back(p);
    }
    odd = scattered;
    odd[5] = {kNaN, 1};
    odd[6] = {kInf, 2};
    odd[7] = {1, -kInf};
    odd[8] = {3e7f, 3e7f};  // farther than 9999999 from everything
    // Floats of this size are 2 apart, so 3e7f + 1 rounds back to 3e7f and this point coincides
    // with the one before.
    odd[9] = {3e7f, 3e7f + 1};
    // These two points differ by about 1e-31, and the square of that is too small for a float and
    // becomes 0.
    odd[10] = {1e-30f, 0};
    odd[11] = {1.1e-30f, 0};
    ExpectSameNearest(scattered, "scattered");
    ExpectSameNearest(gridded, "grid");
    ExpectSameNearest(line, "line");
    ExpectSameNearest(withDuplicates, "duplicates");
    ExpectSameNearest(odd, "odd values");
    ExpectSameNearest({}, "none");
    ExpectSameNearest({{1, 1}}, "one");
    ExpectSameNearest({{kNaN, kNaN}, {0, 0}, {1e8f, 0}}, "nothing near");
}

TEST(NearestVerticesTest, TreeSearchEqualsTheFullScanOnCutsOfADamagedTorus) {
    STLModel model = ModelOf(DamageMesh(MakeTessellatedSolid(20000), MeshDamage{0.02, 0.02, 0.02, 0.05f, 9}));
    for (float z : {0.3f, 5.05f, 10.0f, 17.3f}) {
        CuttingPlane plane;
        plane.Cut(model, z, Matrix4f::Identity());
        // Makes sure that the cut has enough vertices for the comparison to mean something.
        ASSERT_GT(plane.vertices.size(), 100u);
        ExpectSameNearest(plane.vertices, "torus cut");
    }
}

// The polygons are compared even when both walks report failure, so the outlines gathered up to
// that point must agree as well.
void ExpectSameTrace(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices) {
    for (bool followDirection : {false, true}) {
        std::vector<Polygon> fast, reference;
        bool fastOk = TraceOutlines(lines, vertices, fast, followDirection);
        bool referenceOk = TraceOutlinesBySearch(lines, vertices, reference, followDirection);
        ASSERT_EQ(fastOk, referenceOk) << "following the direction " << followDirection;
        ASSERT_TRUE(SamePolygons(fast, reference)) << "following the direction " << followDirection;
    }
}

// The random lines include doubled ones, lines from a vertex to itself and vertices with several
// ways out, so the order in which candidates are tried matters. The vertices (v, v * v) are all
// distinct, which lets a wrong turn show up in the points.
TEST(TraceOutlinesTest, IndexedWalkEqualsTheLineSearch) {
    std::mt19937 random(23);
    for (int round = 0; round < 300; ++round) {
        int vertexCount = 2 + round % 12;
        std::uniform_int_distribution<int> vertex(0, vertexCount - 1);
        std::vector<Vector2f> vertices;
        for (int v = 0; v < vertexCount; ++v) vertices.push_back({float(v), float(v * v)});
        std::vector<CutLine> lines(1 + round % 20);
        for (CutLine& line : lines) line = {vertex(random), vertex(random)};
        ExpectSameTrace(lines, vertices);
    }
    // Closed loops, one after the other, some sharing a vertex.
    ExpectSameTrace({{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}});
}

// Every vertex renamed to the lowest-numbered one it is welded with,
// comparing every pair: finite vertices within weldDistance (up to 1e9 from
// the origin) weld, and so does whatever they weld with.
std::vector<CutLine> WeldedByEveryPair(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices,
                                       float weldDistance) {
    auto weldable = [](const Vector2f& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= 1e9f && std::fabs(p.y) <= 1e9f;
    };
    std::vector<int32_t> name(vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k) name[k] = static_cast<int32_t>(k);
    // Passes repeat until one changes nothing. With 0 near 1 and 1 near 2, the names go from 0,1,2
    // to 0,0,2 and then 0,0,0, although 0 and 2 may lie farther apart than weldDistance.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t a = 0; a < vertices.size(); ++a)
            for (size_t b = 0; b < a; ++b)
                if (weldable(vertices[a]) && weldable(vertices[b]) && name[a] != name[b] &&
                    Distance(vertices[a], vertices[b]) <= weldDistance) {
                    int32_t low = std::min(name[a], name[b]), high = std::max(name[a], name[b]);
                    // Renames the whole group that bears the higher name, not just one vertex;
                    // otherwise vertices welded earlier would be left behind.
                    for (int32_t& n : name)
                        if (n == high) n = low;
                    changed = true;
                }
    }
    std::vector<CutLine> welded;
    // The lines get new indices while the vertices stay where they are, so both walks can use the
    // same vertex list.
    for (const CutLine& line : lines) welded.push_back({name[line.start], name[line.end]});
    return welded;
}

// Lengths are compared exactly, without a tolerance, so the two walks must add up the same
// distances in the same order.
void ExpectSameChains(const std::vector<CutChain>& a, const std::vector<CutChain>& b, int round) {
    ASSERT_EQ(a.size(), b.size()) << "round " << round;
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].points, b[i].points) << "round " << round << " chain " << i;
        ASSERT_EQ(a[i].length, b[i].length);
        ASSERT_EQ(a[i].forward, b[i].forward);
        ASSERT_EQ(a[i].closed, b[i].closed);
    }
}

TEST(WalkCutChainsTest, WeldingByCellsEqualsComparingEveryPair) {
    const float weld = 1e-4f;
    std::mt19937 random(41);
    for (int round = 0; round < 60; ++round) {
        // Points in clusters a weld distance or so wide, some just across
        // a cell's edge, so that pairs fall just inside and just outside it.
        std::uniform_real_distribution<float> centre(-3, 3);
        std::uniform_real_distribution<float> spread(-1.5f * weld, 1.5f * weld);
        std::vector<Vector2f> vertices;
        for (int cluster = 0; cluster < 40; ++cluster) {
            Vector2f c(centre(random), centre(random));
            if (cluster % 5 == 0) c = {weld * float(cluster), -weld * 3};  // on cell edges
            // Clusters hold one to four points, 100 in total, so the indices 1 to 6 overwritten
            // below exist in every round.
            for (int k = 0; k < 1 + cluster % 4; ++k) vertices.push_back(c + Vector2f(spread(random), spread(random)));
        }
        if (round % 3 == 0) {
            // Points that are not finite or lie beyond 1e9 must stay apart: the pair at 2e9 is
            // identical and yet not welded by the reference, while the pair at exactly 1e9 still
            // is.
            vertices[1] = {kNaN, 0};
            vertices[2] = {kInf, kInf};
            vertices[3] = {2e9f, 0};
            vertices[4] = {2e9f, 0};
            vertices[5] = {-1e9f, 1e9f};
            vertices[6] = {-1e9f, 1e9f};
        }
        std::uniform_int_distribution<int> vertex(0, static_cast<int>(vertices.size()) - 1);
        std::vector<CutLine> lines(vertices.size());
        for (CutLine& line : lines) line = {vertex(random), vertex(random)};
        // The reference lines already carry welded names, so their walk runs with a weld distance
        // of 0.
        ExpectSameChains(WalkCutChains(lines, vertices, weld),
                         WalkCutChains(WeldedByEveryPair(lines, vertices, weld), vertices, 0), round);
    }
}

// The infill with every scan line tested against every boundary edge.
std::vector<Vector2f> InfillTestingEveryEdge(const CuttingPlane& plane, int layerNr, float distance, float rotation,
                                             float rotationPerLayer) {
    std::vector<Vector2f> infill;
    // Half the diagonal of a square reaching from the smallest to the largest coordinate of either
    // axis. Bounds of 0 to 20 give 14.14, which reaches the corners at any rotation. Far from the
    // origin it grows: around (3000.25, -1250.5) it is about 3020, so most scan lines miss the
    // shape.
    float r = std::max(plane.Max.x, plane.Max.y);
    float h = std::min(plane.Min.x, plane.Min.y);
    float s = std::sqrt(2.0f) * (r - h) * 0.5f;
    Vector2f c = (plane.Min + plane.Max) / 2;
    const double pi = 3.14159265358979323846;
    // Rotation 45, 33 per layer and layer 3 make 144 degrees. The sum is done in double and then
    // narrowed; since the results are compared bit by bit, a change in this arithmetic can break
    // the test.
    float a = static_cast<float>(rotation / 180 * pi + layerNr * rotationPerLayer / 180 * pi);
    Vector2f dir(std::cos(a), std::sin(a));
    Vector2f across(-std::sin(a), std::cos(a));
    for (float o = -s; o < s; o += distance) {
        Vector2f p1 = c + dir * s + across * o;
        Vector2f p2 = c - dir * s + across * o;
        std::vector<InfillHit> hits;
        for (const Polygon& polygon : plane.offsetPolygons)
            for (size_t j = 0; j < polygon.points.size(); ++j)
                if (auto hit = IntersectScanLine(p1, p2, polygon.points[j],
                                                 polygon.points[(j + 1) % polygon.points.size()]))
                    if (std::isfinite(hit->d)) hits.push_back({hit->point, hit->d});
        // Stable, so that hits at equal distances keep the order of the boundary edges, which
        // decides whose point survives the merging below.
        std::stable_sort(hits.begin(), hits.end(), [](const InfillHit& x, const InfillHit& y) { return x.d < y.d; });
        // Merges hits less than 0.0001 apart, as where a line passes through a corner shared by
        // two edges. Of 1, 5, 5, 9 both fives go, leaving 1, 9; of 1, 1, 9 one 1 stays, because a
        // pair at either end of the line loses just one hit.
        for (size_t m = 0; m < hits.size();) {
            size_t i = m + 1;
            while (i < hits.size() && !(std::fabs(hits[m].d - hits[i].d) < 0.0001)) ++i;
            if (i == hits.size()) {
                ++m;
                continue;
            }
            hits.erase(hits.begin() + i);
            if (m != 0 && m != hits.size() - 1) hits.erase(hits.begin() + m);
            // Erasing shifts the hits after it, so the search starts again from the first.
            m = 0;
        }
        // Hits are used in pairs, as the two ends of a stretch of infill; an odd number can't be
        // paired, so that line yields nothing.
        if (hits.size() % 2 == 0)
            for (const InfillHit& hit : hits) infill.push_back(hit.point);
        // A distance of 0, or one too small to change o, would keep the loop from ending.
        if (o + distance == o) break;
    }
    return infill;
}

TEST(MakeInfillTest, LinesTestingOnlyTheEdgesThatReachThemEqualTestingEveryEdge) {
    std::mt19937 random(43);
    std::uniform_real_distribution<float> radius(2, 9);
    for (int round = 0; round < 40; ++round) {
        // A star with edges at every angle, a square hole whose corners sit
        // on the scan lines of the unturned layers, and, from round 20 on,
        // the whole far from the origin.
        Vector2f centre = round < 20 ? Vector2f(10, 10) : Vector2f(3000.25f, -1250.5f);
        CuttingPlane plane;
        plane.Min = centre - Vector2f(10, 10);
        plane.Max = centre + Vector2f(10, 10);
        Polygon star, hole;
        int points = 5 + round % 30;
        for (int k = 0; k < points; ++k) {
            // The negative angle runs the star clockwise; the hole is reversed below to run the
            // other way.
            float angle = -6.2831853f * float(k) / float(points);
            float rk = k % 7 == 3 ? 9.5f : radius(random);
            star.points.push_back(centre + Vector2f(std::cos(angle), std::sin(angle)) * rk);
        }
        for (Vector2f corner : {Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)})
            hole.points.push_back(centre + corner);
        std::reverse(hole.points.begin(), hole.points.end());
        plane.offsetPolygons = {star, hole};
        // Edges with corners that are not finite can't be sorted by their reach in the usual way,
        // yet the fast version must give what testing them one by one gives.
        if (round % 4 == 1) plane.offsetPolygons.push_back(Polygon{{{kNaN, 1}, {2, kInf}, {3, 3}}, false});
        for (float rotation : {0.0f, 45.0f, 17.0f, 90.0f}) {
            for (int layer : {0, 1, 3}) {
                float distance = round % 2 ? 0.5f : 2.0f;
                std::vector<Vector2f> fast;
                MakeInfill(plane, fast, layer, 0, distance, rotation, 33, false);
                std::vector<Vector2f> reference = InfillTestingEveryEdge(plane, layer, distance, rotation, 33);
                ASSERT_TRUE(SameBits(fast, reference)) << "round " << round << " rotation " << rotation;
                // Two empty infills would agree trivially. Rounds with the polygon that is not
                // finite are exempt from this check but not from the comparison.
                if (round % 4 != 1) {
                    ASSERT_FALSE(fast.empty());
                }
            }
        }
    }
}

TEST(RemoveCollinearPointsTest, OnePassEqualsErasingOneByOne) {
    std::mt19937 random(31);
    std::uniform_int_distribution<int> grid(0, 4);
    std::uniform_real_distribution<float> wobble(-1e-3f, 1e-3f);
    for (int round = 0; round < 400; ++round) {
        // Small grids give straight runs, doubled points and spikes.
        std::vector<Polygon> polygons(1);
        // Between 0 and 14 points, so empty polygons and ones with too few points to enclose an
        // area are covered too.
        int n = round % 15;
        for (int i = 0; i < n; ++i) {
            Vector2f p(float(grid(random)), float(grid(random)));
            if (round % 2) p += Vector2f(wobble(random), wobble(random));
            polygons[0].points.push_back(p);
        }
        std::vector<Polygon> reference = polygons;
        for (float tolerance : {0.001f, 0.01f, 0.5f, 5.0f}) {
            std::vector<Polygon> fast = polygons;
            // Both versions start from the untouched polygon for each tolerance, so a removal at
            // 0.001 doesn't influence the run at 0.5.
            std::vector<Polygon> erased = reference;
            RemoveCollinearPoints(fast, tolerance);
            RemoveCollinearPointsByErasing(erased, tolerance);
            ASSERT_TRUE(SamePolygons(fast, erased)) << "round " << round << " tolerance " << tolerance;
        }
    }
}

TEST(LinkOutlinesTest, FastLinkingEqualsTheReferenceOnDamagedMeshes) {
    std::vector<std::vector<Triangle>> meshes = {
        DamageMesh(MakeTessellatedSolid(8000), MeshDamage{0.01, 0.01, 0.01, 0.05f, 1}),
        DamageMesh(MakeTessellatedSolid(8000), MeshDamage{0.0, 0.2, 0.0, 0.05f, 2}),
        DamageMesh(MakeTessellatedSolid(8000), MeshDamage{0.0, 0.0, 0.3, 0.5f, 3}),
        MakeTessellatedSolid(8000),
        DamageMesh(MakeBoxWithHole({0, 0, 0}, {20, 20, 10}, 8), MeshDamage{0.1, 0.1, 0.1, 0.3f, 4}),
    };
    int linked = 0, repaired = 0, failed = 0;
    for (const std::vector<Triangle>& mesh : meshes) {
        STLModel model = ModelOf(mesh);
        for (float z = 0.05f; z < model.Max.z; z += 0.7f) {
            CuttingPlane fast, reference;
            fast.Cut(model, z, Matrix4f::Identity());
            // Copied after the cut and before linking, because linking changes the plane: both
            // versions must start from the same vertices and lines.
            reference = fast;
            // The settings take half the distance that the reference is given, 0.35 against 0.7.
            bool fastOk = fast.LinkOutlines(z, LinkSettings{0.35f});
            bool referenceOk = LinkOutlinesByReference(reference, 0.7f);
            ASSERT_EQ(fastOk, referenceOk) << "z " << z;
            ASSERT_TRUE(SameBits(fast.vertices, reference.vertices));
            ASSERT_TRUE(SameLines(fast.lines, reference.lines));
            ASSERT_TRUE(SamePolygons(fast.polygons, reference.polygons)) << "z " << z;
            ASSERT_EQ(fast.chainsClosed, reference.chainsClosed) << "z " << z;
            ASSERT_EQ(fast.chainsDropped, reference.chainsDropped) << "z " << z;
            // Tells cuts that needed their open chains closed or dropped from those that linked
            // unaided. The counts checked at the end ensure that the meshes reach all three
            // outcomes.
            bool closedChains = fast.chainsClosed + fast.chainsDropped > 0;
            (!fastOk ? failed : closedChains ? repaired : linked) += 1;
        }
    }
    // The damage leaves cuts that close by themselves, cuts whose open
    // chains are closed, and a few that even that cannot save.
    EXPECT_GT(linked, 10);
    EXPECT_GT(repaired, 10);
    EXPECT_GT(failed, 0);
}

// The conversion as its steps read, with the plain cut for every retry and
// the straightforward linking steps; the shrinking, infill and emitter are
// the shared ones.
std::string ConvertByReference(const ProcessController& s, const Project& project, LayerPathState& state) {
    float width = s.ExtrudedMaterialWidth * 0.5f;
    bool nice = s.ShrinkQuality != 0;
    // Returns false before any shrinking if the outlines can't be linked, so the caller can cut
    // again higher up. A plane without vertices skips the shrink.
    auto link = [&](CuttingPlane& plane) {
        if (!LinkOutlinesByReference(plane, 2 * width)) return false;
        if (nice && !plane.vertices.empty()) ShrinkNice(plane, width, 0, s.ShellCount);
        if (!nice && !plane.vertices.empty()) ShrinkFast(plane, width, 0, false, s.ShellCount);
        return true;
    };
    GCode gcode;
    // The extrusion total and the path state run on from layer to layer, so the layers must be
    // emitted in order.
    double E = 0;
    for (int layer = 0;; ++layer) {
        float z = LayerMiddle(project.projectMin.z, s.LayerThickness, layer);
        float printHeight = LayerPrintHeight(s.PrintMargin.z, s.LayerThickness, layer);
        // Up to the last layer whose middle lies at or below the top.
        if (!(s.LayerThickness > 0 && z <= project.projectMax.z)) break;
        const STLModel& model = project.rfo.Objects[0].files[0].model;
        Matrix4f m = project.rfo.WorldTransform(0, 0);
        // Elements 12 and 13 hold the translation in x and y, so the margin moves the part after
        // its own transform.
        m.m[12] += s.PrintMargin.x;
        m.m[13] += s.PrintMargin.y;
        CuttingPlane plane;
        plane.Cut(model, z, m);
        // The highest transformed corner, found afresh from the triangles rather than taken from
        // an index.
        float top = -kInf;
        for (const Triangle& t : model.triangles)
            for (const Vector3f& c : {t.A, t.B, t.C}) top = std::max(top, m.transformPoint(c).z);
        float cutHeight = z;
        for (bool ok = link(plane); !ok; ok = link(plane)) {
            // A layer at 1.05 that fails is tried at 1.15, 1.25 and so on. Just the cut moves up:
            // printHeight stays, so the outline found is printed at the layer's own height. Above
            // the top the cut must be empty.
            cutHeight += 0.1f;
            plane.polygons.clear();
            plane.Cut(model, cutHeight, m);
            if (cutHeight > top) {
                EXPECT_TRUE(plane.vertices.empty());
            }
        }
        std::vector<Vector2f> infill;
        // The shrunk outlines become the outlines of a copy, which is shrunk again to bound the
        // infill; plane keeps its own polygons for the emitter.
        CuttingPlane inner = plane;
        inner.polygons = inner.offsetPolygons;
        inner.offsetPolygons.clear();
        if (nice)
            ShrinkNice(inner, width, z, s.ShellCount);
        else
            ShrinkFast(inner, width, z, false, s.ShellCount);
        MakeInfill(inner, infill, layer, printHeight, s.InfillDistance, s.InfillRotation, s.InfillRotationPrLayer,
                   false);
        MakeLayerGCode(state, E, plane, infill, gcode.Commands, printHeight,
                       {MoveSettingsOf(s), s.MinPrintSpeedZ, s.extrusionFactor, Retraction{}});
    }
    std::string text;
    gcode.RenderText(text, "S", "L", "E", s.UseIncrementalEcode);
    return text;
}

TEST(ConverterTest, ConversionOfDamagedMeshesEqualsTheStraightforwardOne) {
    for (int variant = 0; variant < 3; ++variant) {
        ProcessController s;
        Project p;
        p.rfo.Objects.resize(1);
        p.rfo.Objects[0].files.resize(1);
        // Variants 0 and 2 use the fast shrink and variant 1 the nice one. Variant 2 lowers the
        // first damage chance from 0.01 to 0.001, and each variant has its own seed, 50 to 52.
        MeshDamage damage{variant == 2 ? 0.001 : 0.01, 0.01, 0.01, 0.05f, unsigned(50 + variant)};
        p.rfo.Objects[0].files[0].model = ModelOf(DamageMesh(MakeTessellatedSolid(3000), damage));
        p.UpdateProjectBounds();
        s.ShrinkQuality = variant == 1;
        LayerPathState referenceState;
        std::string reference = ConvertByReference(s, p, referenceState);
        Converter converter;
        ConversionResult fast = converter.ConvertToGCode(s, p, "S", "L", "E", nullptr);
        EXPECT_EQ(fast.text, reference) << "variant " << variant;
        EXPECT_GT(fast.text.size(), 2000u);
        // Shows that open chains really were closed in the first file, so the equality above
        // covers the repair and not just intact cuts.
        EXPECT_GT(fast.report[0].chainsClosed, 0) << "variant " << variant;
    }
}

}  // namespace
