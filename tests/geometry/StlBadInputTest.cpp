// Broken and hostile STL files: truncated data, lying counts, over-long
// lines, tables running full, facets short of corners, random bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "geometry/STLModel.h"
#include "geometry/StlTextReader.h"
#include "support/MeshFactory.h"
#include "support/RecordingAlerts.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

// The fixture writes bytes to a file, loads it through STLModel and keeps what came out.
// GoogleTest builds a new fixture for each test, so the folder, the model and the alerts start
// fresh there, but several reads inside one test share them. Read() empties the diagnostics and
// leaves alerts.texts alone, so a test that counts messages has to clear that list between reads.
class StlBadInputTest : public ::testing::Test {
protected:
    // Uses one fixed name, so a test can build the expected message from dir.file("model.stl").
    std::string Write(const std::string& bytes) {
        std::string path = dir.file("model.stl");
        WriteFileBytes(path, bytes);
        return path;
    }
    // Keeps the diagnostics the front ends would print; the core itself
    // writes nothing to standard output.
    bool Read(const std::string& bytes) {
        alerts.diagnostics.clear();
        ::testing::internal::CaptureStdout();
        bool ok = model.Read(Write(bytes), &alerts);
        // The capture has to be taken back on each call, because GoogleTest allows one stdout
        // capturer at a time and aborts on a second.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        output.clear();
        // Joined into one string, so comparing it with "" checks that there were no diagnostics at
        // all.
        for (const std::string& text : alerts.diagnostics) output += text;
        return ok;
    }

    TempDir dir;
    STLModel model;
    RecordingAlerts alerts;
    std::string output;
};

// Reads the facet count of a binary STL, the four little-endian bytes after the 80-byte header.
// The caller must pass at least 84 bytes. The result is 64 bits wide so that 50 * count cannot
// wrap in the caller.
uint64_t ReadCount(const std::string& bytes) {
    uint64_t count = 0;
    // Goes from the highest byte down: 03 00 00 00 gives 3. Without the cast a byte such as 0xFF
    // would be sign-extended where char is signed and would flood the upper bits.
    for (int i = 3; i >= 0; --i) count = count << 8 | static_cast<unsigned char>(bytes[80 + i]);
    return count;
}

// Gives the text of one facet without its solid line, to be appended to a text that already has
// one. The first line is cut by length, so this holds only while the default first line of StlText
// is as long as "solid vexilo\n".
std::string FacetText(const Vector3f& a, const Vector3f& b, const Vector3f& c) {
    return StlText({{a, b, c, FacetNormal(a, b, c)}}).substr(std::string("solid vexilo\n").size());
}

TEST_F(StlBadInputTest, BinaryCountsThatDoNotFitTheSizeAreRefused) {
    std::vector<Triangle> box = MakeBox({0, 0, 0}, {10, 20, 30});
    std::vector<Triangle> three(box.begin(), box.begin() + 3);
    // Three facets make 84 + 3 * 50 = 234 bytes.
    const std::string tooFew = ", but the file has 234 bytes, room for 3 facets";
    struct Case { const char* name; uint32_t announced; std::string tail; const char* refusal; };
    // With the tail of 20 bytes the size is 254, and (254 - 84) / 50 still leaves room for 3 whole
    // facets. With two announced, the third record becomes the tail, and its corner data is not
    // zero, so it cannot pass as padding.
    const Case cases[] = {
        {"ten announced, three held", 10, "", "announces 10 facets, which take 584 bytes"},
        {"a torn last record", 10, std::string(20, '\x01'), "but the file has 254 bytes, room for 3 facets"},
        {"four billion announced", 0xFFFFFFFFu, "", "announces 4294967295 facets"},
        {"fewer announced than held", 2, "",
         "announces 2 facets, which take 184 bytes, but the file has 234 bytes, room for 3 facets (the bytes past "
         "the announced facets are not zero padding)"},
    };
    for (const Case& c : cases) {
        alerts.texts.clear();
        EXPECT_FALSE(Read(StlBinaryWithCount(three, c.announced) + c.tail)) << c.name;
        EXPECT_TRUE(model.triangles.empty()) << c.name;
        EXPECT_EQ(output, "") << c.name;
        ASSERT_EQ(alerts.texts.size(), 1u) << c.name;
        // rfind with position 0 can match only at the start, so this is a "starts with" test.
        EXPECT_EQ(alerts.texts[0].rfind("Error reading file: " + dir.file("model.stl") + ": the binary STL header", 0), 0u)
            << alerts.texts[0];
        EXPECT_NE(alerts.texts[0].find(c.refusal), std::string::npos) << alerts.texts[0];
    }
    // The first case once more, now comparing the whole message, where the loop looked only at its
    // start and one fragment.
    alerts.texts.clear();
    EXPECT_FALSE(Read(StlBinaryWithCount(three, 10)));
    EXPECT_EQ(alerts.texts.at(0), "Error reading file: " + dir.file("model.stl") +
                                      ": the binary STL header announces 10 facets, which take 584 bytes" + tooFew);
}

TEST_F(StlBadInputTest, BinaryZeroPaddingAfterTheRecordsIsAccepted) {
    std::vector<Triangle> box = MakeBox({0, 0, 0}, {10, 20, 30});
    // 49 and 50 lie on either side of one record's length: a padding of exactly 50 zero bytes must
    // not be counted as a thirteenth facet.
    const size_t paddings[] = {0, 1, 49, 50, 512, 70000};
    for (size_t padding : paddings) {
        ASSERT_TRUE(Read(StlBinary(box) + std::string(padding, '\0'))) << padding;
        EXPECT_EQ(model.triangles.size(), box.size()) << padding;
        EXPECT_EQ(model.Min, Vector3f(0, 0, 0)) << padding;  // oriented and moved as usual
        EXPECT_TRUE(alerts.texts.empty()) << padding;
    }
    // A single other byte behind 600 zeros is enough for a refusal, so checking only the start of
    // the tail would not do.
    EXPECT_FALSE(Read(StlBinary(box) + std::string(600, '\0') + "x"));
}

TEST_F(StlBadInputTest, FilesTooShortForAnyForm) {
    struct Case { std::string content; const char* reason; };
    // "soli" and the 83 zero bytes each stop one byte short, of the word solid and of the 84
    // bytes. The last case has just 15 bytes, yet it starts with solid, so it is refused with a
    // line of the text and not for its size.
    const Case cases[] = {
        {"", "the file is empty"},
        {"x", "the file has 1 byte, fewer than the 84 bytes of a binary STL header and facet count"},
        {"soli", "the file has 4 bytes, fewer than the 84 bytes of a binary STL header and facet count"},
        {std::string(83, '\0'), "the file has 83 bytes, fewer than the 84 bytes of a binary STL header and facet count"},
        {"solid\nnonsense\n", "line 2: expected \"solid\", \"facet\", \"endsolid\" or \"color\", found \"nonsense\""},
    };
    for (const Case& c : cases) {
        alerts.texts.clear();
        EXPECT_FALSE(Read(c.content)) << c.content.size();
        ASSERT_EQ(alerts.texts.size(), 1u) << c.content.size();
        EXPECT_EQ(alerts.texts[0], "Error reading file: " + dir.file("model.stl") + ": " + c.reason);
        EXPECT_TRUE(model.triangles.empty());
    }
}

// A solid line without facets is a successful read, while an empty file is refused. Max is then
// -2e8 on each axis, so a caller must check for triangles before taking the bounds as a size.
TEST_F(StlBadInputTest, SolidAloneIsAnEmptyTextModel) {
    ASSERT_TRUE(Read("solid nothing\n"));
    EXPECT_TRUE(model.triangles.empty());
    EXPECT_EQ(model.Max, Vector3f(-2e8f, -2e8f, -2e8f));
}

// The four facets have 2, 0, 3 and 1 corners, and only the third becomes a triangle. The test
// calls ReadStlText directly because STLModel also turns and moves the model, which would change
// the corners.
TEST_F(StlBadInputTest, FacetsShortOfThreeCornersGiveNoTriangle) {
    std::string text =
        "solid s\n"
        "facet normal 0 0 1\nouter loop\nvertex 1 1 1\nvertex 2 2 2\nendloop\nendfacet\n"
        "facet normal 0 0 1\nouter loop\nendloop\nendfacet\n"
        "facet normal 0 0 1\nouter loop\nvertex 5 5 5\nvertex 0 0 10\nvertex 10 10 0\nendloop\nendfacet\n"
        "facet normal 0 0 1\nouter loop\nvertex 9 9 9\n";  // cut off inside a facet
    std::vector<Triangle> triangles;
    ASSERT_TRUE(ReadStlText(Write(text), triangles));
    ASSERT_EQ(triangles.size(), 1u);
    // The first facet left two corners behind; if they were carried over, A would be 1 1 1.
    EXPECT_EQ(triangles[0].A, Vector3f(5, 5, 5));
}

// The text stops right after the last digit, with no newline, endloop or endfacet. Three complete
// corners are enough for a triangle.
TEST_F(StlBadInputTest, FacetCutOffAfterThreeCornersIsKept) {
    std::string text = "solid s\nfacet normal 1 2 3\nouter loop\nvertex 5 5 5\nvertex 0 0 10\nvertex 10 10 0";
    std::vector<Triangle> triangles;
    ASSERT_TRUE(ReadStlText(Write(text), triangles));
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(triangles[0].C, Vector3f(10, 10, 0));
}

TEST_F(StlBadInputTest, OverLongLinesAreCutAt255Characters) {
    const std::string facet = FacetText({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    // A long name and a long comment: only their start is read, the rest of
    // the line is passed over.
    std::string longLines = "solid " + std::string(5000, 'n') + "\n#" + std::string(65000, 'c') + "\n" + facet;
    std::vector<Triangle> triangles;
    ASSERT_TRUE(ReadStlText(Write(longLines), triangles));
    EXPECT_EQ(triangles.size(), 1u);

    // A comment of 100000 characters is past any sane line length.
    std::string tooLong = "solid s\n#" + std::string(100000, 'c') + "\n" + facet;
    EXPECT_FALSE(Read(tooLong));
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "Error reading file: " + dir.file("model.stl") + ": line 2: longer than 65536 characters");
    // The endless line below expects the very same message, so an old entry at index 0 would
    // satisfy that check without any new alert.
    alerts.texts.clear();

    // Numbers past the 255th character of a corner line are not seen: the
    // line does not scan as a corner, so the text form fails.
    std::string farNumbers = "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex" + std::string(300, ' ') +
                             "10 0 0\nvertex 0 10 0\nendloop\nendfacet\n" + facet;
    // Still holds the facet of the first text, which would spoil the check for an empty result.
    triangles.clear();
    StlReadReport report;
    // The word vertex and 300 blanks put the first number at character 307. The sound facet at the
    // end of the text is not kept either.
    EXPECT_FALSE(ReadStlText(Write(farNumbers), triangles, &report));
    EXPECT_NE(report.diagnostic.find("Unrecognized first word"), std::string::npos);
    EXPECT_TRUE(triangles.empty());

    // A single endless line fails the text form, and nothing reads it as
    // binary.
    EXPECT_FALSE(Read("solid s\n" + std::string(300000, 'z')));
    EXPECT_EQ(alerts.texts.at(0), "Error reading file: " + dir.file("model.stl") + ": line 2: longer than 65536 characters");
    EXPECT_TRUE(model.triangles.empty());
}

TEST_F(StlBadInputTest, TextPastTheCornerTableIsReadWhole) {
    // Every corner beyond the first thousand takes a table entry, so about
    // 66700 facets fill the 200000-entry corner table.
    std::vector<Triangle> mesh = MakeTessellatedSolid(70000);
    // Guards the premise: if the factory made a smaller mesh, the table would not fill and the
    // test would prove nothing.
    ASSERT_GT(mesh.size() * 3, 200000u);
    std::vector<Triangle> triangles;
    ASSERT_TRUE(ReadStlText(Write(StlText(mesh)), triangles));
    ASSERT_EQ(triangles.size(), mesh.size());
    // Samples about seventy facets; the last one, read after the table is full, is checked
    // separately below.
    for (size_t i = 0; i < mesh.size(); i += 997) {
        EXPECT_EQ(triangles[i].A, mesh[i].A) << i;
        EXPECT_EQ(triangles[i].C, mesh[i].C) << i;
    }
    EXPECT_EQ(triangles.back().B, mesh.back().B);
}

TEST_F(StlBadInputTest, TextPastTheFacetTableIsReadWhole) {
    // The same three corners again and again are all found by the look-up,
    // so the 200000-entry facet table is the first to fill.
    const std::string facet = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n";
    const size_t count = 200010;
    std::string text = "solid many\n";
    text.reserve(count * facet.size() + 200);
    for (size_t i = 0; i < count; ++i) text += facet;
    // One facet with new corners after the table is full shows that later facets are really read
    // and not repeated from earlier ones.
    text += FacetText({0, 0, 0}, {2, 0, 0}, {0, 3, 0});
    std::vector<Triangle> triangles;
    ASSERT_TRUE(ReadStlText(Write(text), triangles));
    ASSERT_EQ(triangles.size(), count + 1);
    EXPECT_EQ(triangles[count - 1].B, Vector3f(1, 0, 0));
    EXPECT_EQ(triangles.back().C, Vector3f(0, 3, 0));
}

TEST_F(StlBadInputTest, RandomBytesNeverCrash) {
    // The seed is fixed and the output of mt19937 is set by the C++ standard, so a failing round
    // can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        size_t size = random() % 3000;
        std::string bytes(size, '\0');
        for (char& b : bytes) b = static_cast<char>(random() % 256);
        // Every third round gets the word solid, so the text reader sees random bytes as well.
        if (round % 3 == 0 && size >= 6) bytes.replace(0, 6, "solid ");
        alerts.texts.clear();
        bool ok = Read(bytes);
        // For text rounds either outcome is accepted; only the binary outcome can be predicted
        // from the size.
        bool text = size >= 5 && bytes.compare(0, 5, "solid") == 0;
        if (!text) {
            // A binary file is read only when its size fits the count exactly
            // (random bytes end in zero padding too rarely to matter).
            uint64_t count = size >= 84 ? ReadCount(bytes) : 0;
            EXPECT_EQ(ok, size >= 84 && size == 84 + 50 * count) << round;
        }
        if (ok) {
            // A binary facet takes 50 bytes, so a file of 234 bytes may give at most 4.
            EXPECT_LE(model.triangles.size(), size / 50) << round;
        } else {
            ASSERT_EQ(alerts.texts.size(), 1u) << round;
            EXPECT_EQ(alerts.texts[0].rfind("Error reading file: " + dir.file("model.stl") + ": ", 0), 0u)
                << alerts.texts[0];
        }
    }
}

TEST_F(StlBadInputTest, NonFiniteCoordinatesDoNotBreakLoading) {
    const float inf = INFINITY;
    std::vector<Triangle> bad = {{{NAN, 0, 0}, {1, 0, 0}, {0, 1, 0}, {}},
                                 {{0, 0, 0}, {inf, 0, 0}, {0, -inf, 0}, {}}};
    // The read succeeds although no facet is left; the alert is the only sign of the loss.
    ASSERT_TRUE(Read(StlBinary(bad)));
    EXPECT_TRUE(model.triangles.empty());  // both left out
    // One message covers both facets, and it lacks the "Error reading file" start because the read
    // did not fail.
    EXPECT_EQ(alerts.texts, std::vector<std::string>{dir.file("model.stl") +
                                                     ": 2 facets left out, a corner coordinate is not a finite number"});
}

}  // namespace
