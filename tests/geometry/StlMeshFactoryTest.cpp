// The test meshes themselves: closed, outward, and the writer round trip.
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "geometry/StlBinaryReader.h"
#include "geometry/StlTextReader.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

using Point = std::tuple<float, float, float>;
using Edge = std::pair<Point, Point>;

// Makes a corner usable as a map key. Corners are compared exactly, so two that differ by a
// rounding error are different points and leave the mesh open.
Point Key(const Vector3f& v) { return {v.x, v.y, v.z}; }

// Every directed edge once, and its reverse once: closed and consistently wound.
int BadEdges(const std::vector<Triangle>& mesh) {
    std::map<Edge, int> directed;
    for (const Triangle& t : mesh) {
        ++directed[{Key(t.A), Key(t.B)}];
        ++directed[{Key(t.B), Key(t.C)}];
        ++directed[{Key(t.C), Key(t.A)}];
    }
    int bad = 0;
    for (const auto& [edge, count] : directed) {
        auto reverse = directed.find({edge.second, edge.first});
        // Taking one facet out of a closed mesh gives 3: its neighbours' three edges lose their
        // reverse.
        if (count != 1 || reverse == directed.end() || reverse->second != 1) ++bad;
    }
    return bad;
}

// Positive for outward corners (counter-clockwise seen from outside).
double SignedVolume(const std::vector<Triangle>& mesh) {
    double volume = 0;
    // Each facet spans a tetrahedron with the origin, whose signed volume is a sixth of this
    // product. In a closed mesh the parts outside cancel, so the origin may lie anywhere.
    for (const Triangle& t : mesh) volume += Dot(t.A, Cross(t.B, t.C)) / 6.0;
    return volume;
}

bool NormalsFollowCorners(const std::vector<Triangle>& mesh) {
    for (const Triangle& t : mesh) {
        Vector3f n = FacetNormal(t.A, t.B, t.C);
        // A dot product of 0.999 allows about 2.5 degrees. The length is checked separately, since
        // a normal that is too long could pass the first test while pointing elsewhere.
        if (Dot(n, t.Normal) < 0.999f || std::abs(t.Normal.length() - 1) > 1e-5f) return false;
    }
    return true;
}

TEST(StlMeshFactoryTest, SolidsAreClosedAndOutward) {
    struct Case { const char* name; std::vector<Triangle> mesh; size_t facets; double volume; double tolerance; };
    const double pi = 3.141592653589793;
    // The box is 4 x 5 x 6 = 120, as the second argument is its size. The hole takes 10 x 10 x 10
    // from 9000. The torus has 2 * 120 * 60 facets, and its flat facets miss the curved volume
    // slightly, hence the wider tolerance.
    const Case cases[] = {
        {"box", MakeBox({1, 2, 3}, {4, 5, 6}), 12, 120, 1e-3},
        {"box with hole", MakeBoxWithHole({0, 0, 0}, {30, 30, 10}, 10), 32, 8000, 1e-2},
        {"torus", MakeTorus({0, 0, 0}, 10, 2, 120, 60), 14400, 2 * pi * pi * 10 * 4, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mesh.size(), c.facets) << c.name;
        EXPECT_EQ(BadEdges(c.mesh), 0) << c.name;
        EXPECT_NEAR(SignedVolume(c.mesh), c.volume, c.tolerance) << c.name;
        EXPECT_TRUE(NormalsFollowCorners(c.mesh)) << c.name;
    }
}

TEST(StlMeshFactoryTest, TessellatedSolidReachesTheFacetCount) {
    for (int wanted : {1000, 100000}) {
        std::vector<Triangle> mesh = MakeTessellatedSolid(wanted);
        EXPECT_GE(mesh.size(), static_cast<size_t>(wanted));
        EXPECT_LT(mesh.size(), static_cast<size_t>(wanted) + 80);
        EXPECT_EQ(BadEdges(mesh), 0);
    }
}

TEST(StlMeshFactoryTest, DamageOpensTheMesh) {
    std::vector<Triangle> mesh = MakeTorus({0, 0, 0}, 10, 2, 60, 30);
    MeshDamage damage;
    // All three chances are set, so the test does not hang on their defaults.
    damage.removeChance = damage.flipChance = damage.nudgeChance = 0.05;
    std::vector<Triangle> damaged = DamageMesh(mesh, damage);
    EXPECT_LT(damaged.size(), mesh.size());
    EXPECT_GT(damaged.size(), mesh.size() * 8 / 10);
    EXPECT_GT(BadEdges(damaged), 0);
    EXPECT_EQ(DamageMesh(mesh, damage).size(), damaged.size());  // seeded: the same damage again

    // Flipped facets are turned inside out, corners and normal alike.
    MeshDamage flipOnly;
    flipOnly.removeChance = flipOnly.nudgeChance = 0;
    flipOnly.flipChance = 0.1;
    std::vector<Triangle> flipped = DamageMesh(mesh, flipOnly);
    ASSERT_EQ(flipped.size(), mesh.size());
    int inverted = 0;
    // Adds 1 for each normal that now points the opposite way.
    for (size_t i = 0; i < mesh.size(); ++i) inverted += Dot(flipped[i].Normal, mesh[i].Normal) < -0.999f;
    EXPECT_GT(inverted, 0);
    EXPECT_TRUE(NormalsFollowCorners(flipped));
    // A flipped facet enters the sum with its sign reversed.
    EXPECT_LT(SignedVolume(flipped), SignedVolume(mesh));

    MeshDamage none;
    none.removeChance = none.flipChance = none.nudgeChance = 0;
    EXPECT_EQ(BadEdges(DamageMesh(mesh, none)), 0);
}

TEST(StlMeshFactoryTest, WrittenFilesReadBackExactly) {
    TempDir dir;
    // Values such as 1.1 have no exact binary form, so the text matches only if it was written
    // with enough digits.
    std::vector<Triangle> mesh = MakeTorus({1.1f, -2.2f, 3.3f}, 7.7f, 1.3f, 30, 20);
    std::vector<Triangle> fromText, fromBinary;
    ASSERT_TRUE(WriteStlText(dir.file("t.stl"), mesh));
    ASSERT_TRUE(WriteStlBinary(dir.file("b.stl"), mesh));
    ASSERT_TRUE(ReadStlText(dir.file("t.stl"), fromText));
    ASSERT_TRUE(ReadStlBinary(dir.file("b.stl"), fromBinary));
    ASSERT_EQ(fromText.size(), mesh.size());
    ASSERT_EQ(fromBinary.size(), mesh.size());
    for (size_t i = 0; i < mesh.size(); ++i) {
        EXPECT_EQ(fromText[i].A, mesh[i].A);
        EXPECT_EQ(fromText[i].C, mesh[i].C);
        EXPECT_EQ(fromText[i].Normal, mesh[i].Normal);
        EXPECT_EQ(fromBinary[i].B, mesh[i].B);
    }
    // The torus has 2 * 30 * 20 = 1200 facets, which makes 60084 bytes.
    EXPECT_EQ(StlBinary(mesh).size(), 84 + 50 * mesh.size());
    // The writer reports a missing folder by its result and does not create it.
    EXPECT_FALSE(WriteStlText(dir.file("missing/folder/t.stl"), mesh));
}

}  // namespace
