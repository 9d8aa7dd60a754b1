// The indexed cut, the tree search for nearest vertices and the indexed walk
// against their straightforward forms, on random and damaged meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "geometry/Matrix4f.h"
#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"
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

bool SameBits(const std::vector<Vector2f>& a, const std::vector<Vector2f>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector2f)) == 0);
}

bool SameLines(const std::vector<CutLine>& a, const std::vector<CutLine>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].start || a[i].end != b[i].end) return false;
    return true;
}

bool SamePolygons(const std::vector<Polygon>& a, const std::vector<Polygon>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameBits(a[i].points, b[i].points)) return false;
    return true;
}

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

Matrix4f TurnedScaledMoved() {
    Matrix4f m(0.8f, -0.6f, 0, 12.5f,
               0.6f, 0.8f, 0, -3.25f,
               0, 0, 1.5f, 0.7f,
               0, 0, 0, 1);
    return m;
}

void ExpectSameCuts(const STLModel& model, const Matrix4f& transform, const std::vector<float>& heights) {
    SliceIndex index(model, transform);
    for (float z : heights) {
        CuttingPlane plain, indexed;
        plain.Cut(model, z, transform);
        indexed.Cut(index, z);
        ASSERT_TRUE(SameBits(plain.vertices, indexed.vertices)) << "z " << z;
        ASSERT_TRUE(SameLines(plain.lines, indexed.lines)) << "z " << z;
        ASSERT_TRUE(SameBits({plain.Min, plain.Max}, {indexed.Min, indexed.Max}));
    }
}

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
    EXPECT_EQ(index.Top(), 1000);
    EXPECT_EQ(SliceIndex(STLModel(), Matrix4f::Identity()).Top(), -kInf);
}

void ExpectSameNearest(const std::vector<Vector2f>& vertices, const char* what) {
    EXPECT_EQ(FindNearestVertices(vertices), FindNearestVerticesByScan(vertices)) << what;
}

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
        if (i % 3 == 0) withDuplicates.push_back(p);
    }
    odd = scattered;
    odd[5] = {kNaN, 1};
    odd[6] = {kInf, 2};
    odd[7] = {1, -kInf};
    odd[8] = {3e7f, 3e7f};  // farther than 9999999 from everything
    odd[9] = {3e7f, 3e7f + 1};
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
        ASSERT_GT(plane.vertices.size(), 100u);
        ExpectSameNearest(plane.vertices, "torus cut");
    }
}

void ExpectSameTrace(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices) {
    for (bool followDirection : {false, true}) {
        std::vector<Polygon> fast, reference;
        bool fastOk = TraceOutlines(lines, vertices, fast, followDirection);
        bool referenceOk = TraceOutlinesBySearch(lines, vertices, reference, followDirection);
        ASSERT_EQ(fastOk, referenceOk) << "following the direction " << followDirection;
        ASSERT_TRUE(SamePolygons(fast, reference)) << "following the direction " << followDirection;
    }
}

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

TEST(RemoveCollinearPointsTest, OnePassEqualsErasingOneByOne) {
    std::mt19937 random(31);
    std::uniform_int_distribution<int> grid(0, 4);
    std::uniform_real_distribution<float> wobble(-1e-3f, 1e-3f);
    for (int round = 0; round < 400; ++round) {
        // Small grids give straight runs, doubled points and spikes.
        std::vector<Polygon> polygons(1);
        int n = round % 15;
        for (int i = 0; i < n; ++i) {
            Vector2f p(float(grid(random)), float(grid(random)));
            if (round % 2) p += Vector2f(wobble(random), wobble(random));
            polygons[0].points.push_back(p);
        }
        std::vector<Polygon> reference = polygons;
        for (float tolerance : {0.001f, 0.01f, 0.5f, 5.0f}) {
            std::vector<Polygon> fast = polygons;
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
            reference = fast;
            bool fastOk = fast.LinkOutlines(z, LinkSettings{0.35f});
            bool referenceOk = LinkOutlinesByReference(reference, 0.7f);
            ASSERT_EQ(fastOk, referenceOk) << "z " << z;
            ASSERT_TRUE(SameBits(fast.vertices, reference.vertices));
            ASSERT_TRUE(SameLines(fast.lines, reference.lines));
            ASSERT_TRUE(SamePolygons(fast.polygons, reference.polygons)) << "z " << z;
            ASSERT_EQ(fast.chainsClosed, reference.chainsClosed) << "z " << z;
            ASSERT_EQ(fast.chainsDropped, reference.chainsDropped) << "z " << z;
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
    auto link = [&](CuttingPlane& plane) {
        if (!LinkOutlinesByReference(plane, 2 * width)) return false;
        if (nice && !plane.vertices.empty()) ShrinkNice(plane, width, 0, s.ShellCount);
        if (!nice && !plane.vertices.empty()) ShrinkFast(plane, width, 0, false, s.ShellCount);
        return true;
    };
    GCode gcode;
    double E = 0;
    for (int layer = 0;; ++layer) {
        float z = LayerMiddle(project.projectMin.z, s.LayerThickness, layer);
        float printHeight = LayerPrintHeight(s.PrintMargin.z, s.LayerThickness, layer);
        // Up to the last layer whose middle lies at or below the top.
        if (!(s.LayerThickness > 0 && z <= project.projectMax.z)) break;
        const STLModel& model = project.rfo.Objects[0].files[0].model;
        Matrix4f m = project.rfo.WorldTransform(0, 0);
        m.m[12] += s.PrintMargin.x;
        m.m[13] += s.PrintMargin.y;
        CuttingPlane plane;
        plane.Cut(model, z, m);
        float top = -kInf;
        for (const Triangle& t : model.triangles)
            for (const Vector3f& c : {t.A, t.B, t.C}) top = std::max(top, m.transformPoint(c).z);
        float cutHeight = z;
        for (bool ok = link(plane); !ok; ok = link(plane)) {
            cutHeight += 0.1f;
            plane.polygons.clear();
            plane.Cut(model, cutHeight, m);
            if (cutHeight > top) {
                EXPECT_TRUE(plane.vertices.empty());
            }
        }
        std::vector<Vector2f> infill;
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
        EXPECT_GT(fast.report[0].chainsClosed, 0) << "variant " << variant;
    }
}

}  // namespace
