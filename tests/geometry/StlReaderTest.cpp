// Reading both STL forms: keywords, stored normals, the choice of form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/STLModel.h"
#include "geometry/StlBinaryReader.h"
#include "geometry/StlTextReader.h"
#include "support/MeshFactory.h"
#include "support/RecordingAlerts.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

// Holds the newlines at both ends as well, because the tests compare it whole with the joined
// diagnostics.
const char* const kFatalError = "\nSTLA_READ - Fatal error!\n  Unrecognized first word on line.\n";

// With the default tolerance of 0 the components must be equal in value; tests pass a tolerance
// where a turn or a normalization may round.
void ExpectVector(const Vector3f& actual, const Vector3f& expected, float tolerance = 0) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The model lives as long as the test, so a test that calls Read several times also checks that
// nothing of the former file stays behind.
class StlReaderTest : public ::testing::Test {
protected:
    // The loops below write one name again and again and count on the new bytes replacing the old
    // ones.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = dir.file(name);
        WriteFileBytes(path, bytes);
        return path;
    }
    // Reads through STLModel::Read and keeps the diagnostics the front ends
    // would print; the core itself writes nothing to standard output.
    bool Read(const std::string& path, bool forceBinary = false) {
        // Only the diagnostics start afresh with each call. alerts.texts keeps growing within a
        // test, so a count of it covers the reads made so far.
        alerts.diagnostics.clear();
        ::testing::internal::CaptureStdout();
        bool ok = model.Read(path, &alerts, forceBinary);
        // An EXPECT, since the ASSERT macros return without a value and do not compile in a
        // function that returns bool.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << path;
        output.clear();
        for (const std::string& text : alerts.diagnostics) output += text;
        return ok;
    }

    TempDir dir;
    STLModel model;
    RecordingAlerts alerts;
    std::string output;
};

TEST_F(StlReaderTest, KeywordsInAnyCaseAndCornerWordsUnread) {
    // The second facet comes after "EndSolid" and a color line, with no "solid" of its own, and
    // must still be counted. The corners of the first one start with "VERTEX", "corner" and "x"
    // and mix blanks, a tab and both kinds of line end.
    std::string text =
        "SOLID Cube\r\n"
        "# a comment\n"
        "\n"
        "   ! another\n"
        "$ and another\n"
        "  FACET NORMAL 0 0 -1\r\n"
        "    OUTER LOOP\r\n"
        "      VERTEX 0 0 0\r\n"
        "      corner 0 10 0\r\n"
        "      x\t10 10 0\r\n"
        "    ENDLOOP\r\n"
        "  ENDFACET\r\n"
        "EndSolid Cube\n"
        "Color 0.1 0.2 0.3 1\n"
        "facet normal 0 0 -1\n outer loop\n  vertex 0 0 0\n  vertex 10 10 0\n  vertex 10 0 0\n endloop\nendfacet\n"
        "endsolid\n";
    ASSERT_TRUE(Read(Write("capitals.stl", text)));
    EXPECT_EQ(output, "");
    ASSERT_EQ(model.triangles.size(), 2u);
    ExpectVector(model.triangles[0].A, {0, 0, 0});
    ExpectVector(model.triangles[0].B, {0, 10, 0});
    ExpectVector(model.triangles[0].C, {10, 10, 0});
    ExpectVector(model.triangles[1].C, {10, 0, 0});
    ExpectVector(model.triangles[1].Normal, {0, 0, -1});
    // Both facets lie at z = 0 and face down already, so the corners above come back where they
    // were written, and the box has no height.
    ExpectVector(model.Min, {0, 0, 0});
    ExpectVector(model.Max, {10, 10, 0});
    ExpectVector(model.Center, {5, 5, 0});
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(StlReaderTest, DegenerateFacetsKeepTheirTextNormalsAsWritten) {
    // The corners lie on one line, so they give no normal of their own.
    // Corner A sits inside the box on every axis, so no side is chosen and
    // the model is not turned.
    const Vector3f normals[] = {{0, 0, 5}, {1, 2, 3}, {0, 0, 0}, {-0.5f, 0.25f, 100}};
    for (const Vector3f& n : normals) {
        // The longest of these facets takes under 130 characters. %g prints six significant
        // digits, which is enough for these four normals to be read back to the same floats.
        char facet[200];
        std::snprintf(facet, sizeof facet,
                      "solid n\nfacet normal %g %g %g\nouter loop\nvertex 5 5 5\nvertex 0 0 10\nvertex 10 10 0\n"
                      "endloop\nendfacet\nendsolid n\n",
                      n.x, n.y, n.z);
        ASSERT_TRUE(Read(Write("normal.stl", facet)));
        ASSERT_EQ(model.triangles.size(), 1u);
        // Compared exactly: {0, 0, 5} must come back with its length of 5, and {0, 0, 0} must not
        // turn into NaN by being normalized.
        EXPECT_EQ(model.triangles[0].Normal, n);
        EXPECT_EQ(model.triangles[0].A, Vector3f(5, 5, 5));
    }
}

TEST_F(StlReaderTest, TextNormalsAreKeptUnlessTheyContradictTheCorners) {
    // The corners face (-1, 1, 0) / sqrt 2; corner A sits inside the box on
    // every axis, so the model is not turned.
    const Vector3f corners(-0.70710678f, 0.70710678f, 0);
    struct Case {
        const char* written;
        Vector3f expected;
    };
    // The edges from A are (-5, -5, 5) and (5, 5, -3), and their cross product is (-10, 10, 0). A
    // written normal stays only if its dot product with that direction is above zero: "-0.5 0.25
    // 100" gives 5 + 2.5 and stays, "0 0 5" gives exactly 0 and is replaced. 1e39 is beyond the
    // largest float, about 3.4e38.
    const Case cases[] = {
        {"-1 1 0", {-1, 1, 0}},               // kept, not normalized
        {"-0.5 0.25 100", {-0.5f, 0.25f, 100}},  // leans the corners' way
        {"0 0 0", corners},                   // many exporters write this
        {"1 -1 0", corners},                  // against the winding
        {"0 0 5", corners},                   // square to the facet
        {"nan 0 0", corners},
        {"1e39 0 0", corners},                // overflows to infinity
    };
    for (const Case& c : cases) {
        std::string facet = std::string("solid n\nfacet normal ") + c.written +
                            "\nouter loop\nvertex 5 5 5\nvertex 0 0 10\nvertex 10 10 2\nendloop\nendfacet\nendsolid n\n";
        ASSERT_TRUE(Read(Write("normal.stl", facet)));
        ASSERT_EQ(model.triangles.size(), 1u);
        ExpectVector(model.triangles[0].Normal, c.expected, 1e-6f);
        // The lowest corner is at z = 2, so the shift onto the origin takes A from height 5 to 3;
        // x and y start at 0 already.
        EXPECT_EQ(model.triangles[0].A, Vector3f(5, 5, 3)) << c.written;  // moved down onto z = 0
    }
}

// Calls the binary reader directly, so the corners can be compared as stored, before
// STLModel::Read turns or shifts anything. The stored normal never matters: (3, 0, 0) x (0, 0, 3)
// is (0, -9, 0), which gives (0, -1, 0). Corners that coincide or lie on one line give a zero
// normal, unlike in the text form, where the written one is kept.
TEST_F(StlReaderTest, BinaryNormalsAreRecomputedFromTheCorners) {
    struct Case { Vector3f stored, a, b, c, expected; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {0, 0, 3}, {0, -1, 0}},
        {{1, 0, 0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
        {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A Triangle is listed as A, B, C and then its normal, while Case puts the stored normal
        // first.
        std::string path = Write("normal.stl", StlBinary({{c.a, c.b, c.c, c.stored}}));
        std::vector<Triangle> triangles;
        ASSERT_TRUE(ReadStlBinary(path, triangles));
        ASSERT_EQ(triangles.size(), 1u);
        ExpectVector(triangles[0].Normal, c.expected, 1e-6f);
        EXPECT_EQ(triangles[0].A, c.a);
        EXPECT_EQ(triangles[0].B, c.b);
        EXPECT_EQ(triangles[0].C, c.c);
    }
}

// A file without facets is read successfully, but no corner ever widens the box: Max ends up far
// below Min, so Max - Min is no usable size for an empty model.
TEST_F(StlReaderTest, BinaryFileOfNoFacets) {
    ASSERT_TRUE(Read(Write("empty.stl", StlBinary({}))));
    EXPECT_TRUE(model.triangles.empty());
    EXPECT_EQ(model.Min, Vector3f(0, 0, 0));
    EXPECT_EQ(model.Max, Vector3f(-2e8f, -2e8f, -2e8f));
    EXPECT_EQ(output, "");
}

TEST_F(StlReaderTest, BlanksBeforeSolidStillMeanText) {
    std::string text = StlText(MakeBox({0, 0, 0}, {10, 10, 10}));
    std::string path = Write("indented.stl", "  " + text);
    // The ASCII bytes at offset 80 announce far more facets than the file
    // holds: as binary it is refused.
    std::vector<Triangle> asBinary;
    // A refused file must also leave the caller's vector empty, so that no half-read facets reach
    // the text reader's result.
    EXPECT_FALSE(ReadStlBinary(path, asBinary));
    EXPECT_TRUE(asBinary.empty());
    ASSERT_TRUE(Read(path));
    EXPECT_EQ(output, "");
    EXPECT_EQ(model.triangles.size(), 12u);
    ExpectVector(model.Max, {10, 10, 10}, 1e-4f);
}

TEST_F(StlReaderTest, BinaryWithSolidHeaderIsReadAsBinary) {
    std::vector<Triangle> box = MakeBox({0, 0, 0}, {10, 20, 30});
    // The first header leaves zero bytes behind its text. The second is 32 + 60 = 92 characters,
    // more than the 80 bytes of the header, so no zero byte is left there to tell the file from
    // text.
    const std::string headers[] = {"solid binary, padded with zero bytes",
                                   "solid binary, padded with blanks" + std::string(60, ' ')};
    for (const std::string& header : headers) {
        // A binary STL takes 84 bytes and 50 more for each facet, so these 12 facets make 684
        // bytes. That match outweighs the word "solid" at the start.
        ASSERT_TRUE(Read(Write("solid-binary.stl", StlBinary(box, header)))) << header;
        EXPECT_EQ(output, "") << header;  // its size fits its count: the text reader never runs
        ASSERT_EQ(model.triangles.size(), box.size()) << header;
        // The largest sides (-X, +X) are turned down: 10 x 20 x 30 lies as 30 x 20 x 10.
        ExpectVector(model.Max, {30, 20, 10}, 1e-4f);
        EXPECT_TRUE(alerts.texts.empty());
    }
}

// The third argument of Read asks for the binary form outright, whatever word the header starts
// with.
TEST_F(StlReaderTest, ForceBinarySkipsTheTextReader) {
    std::string path = Write("solid-binary.stl", StlBinary(MakeBox({0, 0, 0}, {1, 2, 3}), "solid x"));
    ASSERT_TRUE(Read(path, true));
    EXPECT_EQ(output, "");
    EXPECT_EQ(model.triangles.size(), 12u);
}

TEST_F(StlReaderTest, ExtraCornersAreReadButOnlyThreeMakeTheTriangle) {
    std::string corners;
    // The corners run from (5, 5, 5) to (16, 5, 5), so the third one, the last that counts, is (7,
    // 5, 5).
    for (int i = 0; i < 12; ++i) corners += "vertex " + std::to_string(i + 5) + " 5 5\n";
    const std::string fourCorners =
        "solid s\nfacet normal 0 0 1\nouter loop\nvertex 5 5 5\nvertex 0 0 10\nvertex 10 10 0\nvertex 7 7 7\n"
        "endloop\nendfacet\nendsolid\n";
    const std::string twelveCorners = "solid s\nfacet normal 1 2 3\nouter loop\n" + corners +
                                      "endloop\nendfacet\nfacet normal 1 2 3\nouter loop\nvertex 5 5 5\n"
                                      "vertex 0 0 10\nvertex 10 10 0\nendloop\nendfacet\nendsolid\n";
    std::vector<Triangle> triangles;
    ASSERT_TRUE(ReadStlText(Write("four.stl", fourCorners), triangles));
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(triangles[0].A, Vector3f(5, 5, 5));
    EXPECT_EQ(triangles[0].B, Vector3f(0, 0, 10));
    EXPECT_EQ(triangles[0].C, Vector3f(10, 10, 0));

    // Emptied so that the count below is that of the second file alone.
    triangles.clear();
    ASSERT_TRUE(ReadStlText(Write("twelve.stl", twelveCorners), triangles));
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[0].C, Vector3f(7, 5, 5));
    // The nine surplus corners of the first facet must not spill into the next one, which starts
    // again with its own A.
    EXPECT_EQ(triangles[1].A, Vector3f(5, 5, 5));
}

TEST_F(StlReaderTest, SharedCornersKeepTheirCoordinates) {
    // Corners met again are looked up and reused: the triangles must still
    // carry each facet's own corners.
    std::vector<Triangle> mesh = MakeBoxWithHole({0, 0, 0}, {30, 30, 10}, 10);
    std::vector<Triangle> triangles;
    ASSERT_TRUE(ReadStlText(Write("hole.stl", StlText(mesh)), triangles));
    ASSERT_EQ(triangles.size(), mesh.size());
    // Exact comparison throughout: coordinates have to survive being printed and parsed, and the
    // normals agree with the winding and so are kept as written.
    for (size_t i = 0; i < mesh.size(); ++i) {
        EXPECT_EQ(triangles[i].A, mesh[i].A) << i;
        EXPECT_EQ(triangles[i].B, mesh[i].B) << i;
        EXPECT_EQ(triangles[i].C, mesh[i].C) << i;
        EXPECT_EQ(triangles[i].Normal, mesh[i].Normal) << i;
    }
}

TEST_F(StlReaderTest, UnrecognizedWordIsRefusedWithItsLine) {
    std::string path = Write("words.stl", "solid x\nhello world\n");
    EXPECT_FALSE(Read(path));
    EXPECT_EQ(output, kFatalError);
    // One failure gives two messages: the fixed diagnostic, and an alert with the path, the line
    // number counted from 1 and the whole offending line, not just its first word.
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "Error reading file: " + path +
                                   ": line 2: expected \"solid\", \"facet\", \"endsolid\" or \"color\", found \"hello world\"");
    EXPECT_TRUE(model.triangles.empty());
}

// A file that cannot be found is reported by the return value alone. The box is left inverted at
// 500 and -500, which differs from what an empty but readable file leaves.
TEST_F(StlReaderTest, MissingFileFailsSilently) {
    EXPECT_FALSE(Read(dir.file("missing.stl")));
    EXPECT_TRUE(alerts.texts.empty());
    EXPECT_EQ(output, "");
    EXPECT_EQ(model.Min, Vector3f(500, 500, 500));
    EXPECT_EQ(model.Max, Vector3f(-500, -500, -500));
}

TEST_F(StlReaderTest, NullAlertsAreAllowed) {
    std::string path = Write("short.stl", "abc");
    // Calls the model directly, without the recorder. Three bytes are too few for a binary file
    // and are no STL keyword either, so the read fails with nobody to tell.
    EXPECT_FALSE(model.Read(path));
}

TEST_F(StlReaderTest, SecondReadReplacesTheFirst) {
    ASSERT_TRUE(Read(Write("a.stl", StlText(MakeBox({0, 0, 0}, {1, 1, 1})))));
    EXPECT_EQ(model.triangles.size(), 12u);
    // One facet of the bottom side, flat at z = 0: the model must hold 1 triangle rather than 13,
    // and a box without height.
    std::vector<Triangle> one = {MakeBox({0, 0, 0}, {4, 4, 4})[0]};
    ASSERT_TRUE(Read(Write("b.stl", StlText(one))));
    EXPECT_EQ(model.triangles.size(), 1u);
    ExpectVector(model.Max, {4, 4, 0});
}

TEST_F(StlReaderTest, ExampleModels) {
    // VEXILO_SOURCE_DIR has to be defined by the build as a string literal, which lets the test
    // find the examples from whatever folder it runs in.
    const std::string examples = std::string(VEXILO_SOURCE_DIR) + "/examples/";
    ASSERT_TRUE(Read(examples + "cube-20mm.stl"));
    EXPECT_EQ(output, "");
    EXPECT_EQ(model.triangles.size(), 12u);
    ExpectVector(model.Max, {20, 20, 20}, 1e-4f);
    ExpectVector(model.Center, {10, 10, 10}, 1e-4f);

    ASSERT_TRUE(Read(examples + "cube-with-hole.stl"));
    EXPECT_EQ(output, "");
    EXPECT_EQ(model.triangles.size(), 32u);
    EXPECT_EQ(model.Max, Vector3f(30, 30, 10));  // lies on its -Z side already: not turned
}

}  // namespace
