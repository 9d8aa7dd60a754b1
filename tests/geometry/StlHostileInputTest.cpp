// STL files as users and attackers send them: damaged text that is still
// text, text that must be refused with its line, facets that cannot be
// drawn, and paths that are no regular file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "geometry/STLModel.h"
#include "support/HostileFiles.h"
#include "support/MeshFactory.h"
#include "support/RecordingAlerts.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

// Replaces every occurrence of from, going left to right, and works on its own copy of the text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. For "\n" to "\r\n" in "a\nb" the match is at 1
    // and the next search starts at 3; starting at 1 again would find the same newline without
    // end. An empty from would match everywhere and never finish.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Each read clears alerts.texts first, so the list holds the messages of the latest read alone.
// The model is shared by all reads of a test, which lets the tests see that a refused file leaves
// no triangles of an earlier one.
class StlHostileInputTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) {
        WriteFileBytes(path, bytes);
        return path;
    }
    // Always rewrites the one model file; ReadPath takes a path as it is, for links, pipes and
    // devices.
    bool Read(const std::string& bytes) { return ReadPath(Write(bytes)); }
    bool ReadPath(const std::string& file) {
        alerts.texts.clear();
        ::testing::internal::CaptureStdout();
        // The console output is captured and dropped, so these tests judge only the result, the
        // alerts and the model.
        bool ok = model.Read(file, &alerts);
        ::testing::internal::GetCapturedStdout();
        return ok;
    }

    TempDir dir;
    // Members are initialised in the order they are declared, so dir has to stay above path, and
    // box above boxText.
    std::string path = dir.file("model.stl");
    STLModel model;
    RecordingAlerts alerts;
    // The sides are exact in binary floating point and have a fraction, so the text contains
    // decimal points for the comma case to replace.
    const std::vector<Triangle> box = MakeBox({0, 0, 0}, {10.5f, 20.25f, 30.125f});
    const std::string boxText = StlText(box, "box");
};

TEST_F(StlHostileInputTest, DamagedTextIsStillReadAsText) {
    // Everything after the first newline, that is, the text without its solid line.
    const std::string body = boxText.substr(boxText.find('\n') + 1);
    struct Case { const char* name; std::string content; };
    // The replacements match inside longer words too. "loop\n" hits both "outer loop" and
    // "endloop", "facet\n" hits the end of "endfacet", and "solid box" also changes the endsolid
    // line. In the mixed case the remaining lines keep their plain LF.
    const Case cases[] = {
        {"byte order mark", "\xEF\xBB\xBF" + boxText},
        {"blanks and newlines before solid", " \t\n\n  " + boxText},
        {"blank line inside every facet", Replaced(boxText, "      vertex", "\n      vertex")},
        {"CR LF line ends", Replaced(boxText, "\n", "\r\n")},
        {"CR line ends (old Mac)", Replaced(boxText, "\n", "\r")},
        {"CR, LF and CR LF mixed", Replaced(Replaced(boxText, "loop\n", "loop\r"), "facet\n", "facet\r\n")},
        {"decimal commas", Replaced(boxText, ".", ",")},
        {"no solid line", body},
        {"zero padding after endsolid", boxText + std::string(300, '\0')},
        {"blanks after endsolid", boxText + "\n\n   \t\n"},
        {"zero padding after the last facet", Replaced(body, "endsolid box\n", "") + std::string(97, '\0')},
        {"no end-of-facet lines", Replaced(boxText, "  endfacet\n", "")},
        {"capital SOLID after a mark", "\xEF\xBB\xBF" + Replaced(boxText, "solid box", "SOLID box")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Read(c.content)) << c.name;
        EXPECT_TRUE(alerts.texts.empty()) << c.name;
        ASSERT_EQ(model.triangles.size(), box.size()) << c.name;
        // Lies on its largest sides, -X: 10.5 x 20.25 x 30.125 becomes 30.125 x 20.25 x 10.5.
        EXPECT_NEAR(model.Max.x, 30.125f, 1e-4f) << c.name;
        EXPECT_NEAR(model.Max.y, 20.25f, 1e-4f) << c.name;
        EXPECT_NEAR(model.Max.z, 10.5f, 1e-4f) << c.name;
    }
}

TEST_F(StlHostileInputTest, BrokenTextIsRefusedWithItsLine) {
    const std::string start = "solid t\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n";
    const std::string end = "  endloop\n endfacet\nendsolid t\n";
    struct Case { const char* name; std::string content; const char* reason; };
    const Case cases[] = {
        {"a corner short of a number", start + "   vertex 0 1\n" + end,
         "line 6: expected a corner (\"vertex X Y Z\") or \"endloop\", found \"vertex 0 1\""},
        {"a word for a number", start + "   vertex 0 1 zero\n" + end,
         "line 6: expected a corner (\"vertex X Y Z\") or \"endloop\", found \"vertex 0 1 zero\""},
        {"commas that are not decimals", start + "   vertex 0,5,1 0 0\n" + end,
         "line 6: expected a corner (\"vertex X Y Z\") or \"endloop\", found \"vertex 0,5,1 0 0\""},
        {"no outer loop line", "solid t\nfacet normal 0 0 1\n\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n" + end,
         "line 4: expected \"outer loop\", found \"vertex 0 0 0\""},
        {"an unknown line between facets", start + "   vertex 0 1 0\n" + end + "hello\n" + start,
         "line 10: expected \"solid\", \"facet\", \"endsolid\" or \"color\", found \"hello\""},
        {"a zero byte with text after it", start + std::string(1, '\0') + "   vertex 0 1 0\n" + end,
         "line 6: a zero byte inside the text"},
        {"an unknown line after CR line ends", Replaced(start + "   vertex 0 1 0\n" + end + "hello\n", "\n", "\r"),
         "line 10: expected \"solid\", \"facet\", \"endsolid\" or \"color\", found \"hello\""},
        {"binary data after a solid line", "solid t\n" + std::string("\x01\x80\xff\x10 garbage\x7f") + std::string(90, 'q'),
         "line 2: expected \"solid\", \"facet\", \"endsolid\" or \"color\", found \"???? garbage?qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq...\""},
    };
    for (const Case& c : cases) {
        ASSERT_GE(c.content.size(), 84u) << c.name;  // long enough to pass for binary
        EXPECT_FALSE(Read(c.content)) << c.name;
        EXPECT_TRUE(model.triangles.empty()) << c.name;
        ASSERT_EQ(alerts.texts.size(), 1u) << c.name;
        EXPECT_EQ(alerts.texts[0], "Error reading file: " + path + ": " + c.reason) << c.name;
    }
}

// Both the words nan and -inf and a number past the largest float, about 3.4e38, are used. Facets
// are counted, not corners, so the last one counts once although two of its corners are bad.
TEST_F(StlHostileInputTest, TextFacetsWithNonFiniteCornersAreLeftOutAndTold) {
    const std::string text =
        "solid t\n"
        "facet normal 0 0 1\nouter loop\nvertex nan 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
        "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
        "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1e39 0 0\nvertex 0 -inf 0\nendloop\nendfacet\n"
        "endsolid t\n";
    ASSERT_TRUE(Read(text));
    ASSERT_EQ(model.triangles.size(), 1u);
    EXPECT_EQ(model.triangles[0].B.x, 1);
    EXPECT_EQ(alerts.texts, std::vector<std::string>{path + ": 2 facets left out, a corner coordinate is not a finite number"});
}

// Finite corners so far apart that moving the model to the origin would
// overflow: refused, in both forms, instead of read into infinite corners.
TEST_F(StlHostileInputTest, ModelsWiderThanAFloatCanMoveAreRefused) {
    // Here the width is 3.4e38, which a float can still just hold, while the text below spans
    // 6e38, which it cannot. Both get the same refusal.
    const std::vector<Triangle> wide = {{{1.7e38f, 0, 0}, {-1.7e38f, 1, 0}, {0, 0, 1}, {0, 0, 1}}};
    const std::string text =
        "solid t\nfacet normal 0 0 1\nouter loop\nvertex 3e38 0 0\nvertex -3e38 1 0\nvertex 0 0 1\n"
        "endloop\nendfacet\nendsolid t\n";
    for (const std::string& content : {StlBinary(wide), text}) {
        alerts.texts.clear();
        EXPECT_FALSE(Read(content));
        EXPECT_TRUE(model.triangles.empty());
        EXPECT_EQ(alerts.texts,
                  std::vector<std::string>{"Error reading file: " + path + ": the model is more than 1000 km across"});
    }
    // The other side of the limit: taken as millimetres, 9e8 is 900 km, and it is read without an
    // alert.
    const std::vector<Triangle> big = {{{0, 0, 0}, {9e8f, 0, 0}, {0, 0, 1}, {0, 0, 1}}};
    alerts.texts.clear();
    EXPECT_TRUE(Read(StlBinary(big)));
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(StlHostileInputTest, PathsThatAreNoRegularFileAreRefused) {
    const std::string fifo = dir.file("pipe");
    // Opening a pipe for reading normally waits until someone opens it for writing, so a reader
    // that did not look at the file type first would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteFileBytes(path, boxText);
    struct Case { const char* name; std::string target; const char* reason; };
    const Case cases[] = {
        {"a FIFO nobody writes to", fifo, "not a regular file but a pipe (FIFO)"},
        {"an endless device", "/dev/urandom", "not a regular file but a character device"},
        {"a device of endless zeros", "/dev/zero", "not a regular file but a character device"},
        {"a folder", dir.path(), "not a regular file but a folder"},
    };
    for (const Case& c : cases) {
        // The position in the array keeps the link names apart, since symlink fails when the name
        // exists. This needs c to be a reference, not a copy.
        const std::string link = dir.file(std::string("link-") + std::to_string(&c - cases));
        ASSERT_EQ(::symlink(c.target.c_str(), link.c_str()), 0) << c.name;
        // Each target is tried directly and through a link. The message names the path that was
        // asked for, not the one the link leads to.
        for (const std::string& named : {c.target, link}) {
            EXPECT_FALSE(ReadPath(named)) << c.name;
            ASSERT_EQ(alerts.texts.size(), 1u) << c.name;
            EXPECT_EQ(alerts.texts[0], "Error reading file: " + named + ": " + c.reason);
        }
    }
    // Links as such are not refused: one that leads to a regular file is read like the file.
    const std::string link = dir.file("link-to-model");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(ReadPath(link));
    EXPECT_EQ(model.triangles.size(), box.size());
}

// The binary form announces its facet count; room for 2^32 - 1 of them
// (200 GB) cannot be had, and a model cut short there is no model.
TEST_F(StlHostileInputTest, ABinaryModelTooLargeForTheMemoryIsRefusedSayingSo) {
    if (!CanCapAddressSpace()) GTEST_SKIP() << "the sanitizers need more address space than the cap leaves";
    const uint32_t count = 0xFFFFFFFF;
    // The size agrees with the count, 84 + 50 * 4294967295 = 214748364834 bytes, so the size check
    // has nothing to refuse and only the memory can run out. The file is sparse, so it does not
    // need that much disk.
    ASSERT_TRUE(MakeSparseFile(path, StlBinaryWithCount({}, count), 84 + 50 * uint64_t(count)));
    // The statement runs in a child process, so the cap of 1 GiB does not touch the other tests.
    // EXPECT_EXIT matches the child's stderr, which is why the alerts are printed there. _Exit
    // runs no destructors, so the child leaves the shared temporary folder to the parent.
    EXPECT_EXIT(
        {
            CapAddressSpace(uint64_t(1) << 30);
            bool read = model.Read(path, &alerts);
            for (const std::string& text : alerts.texts) std::fprintf(stderr, "[%s]\n", text.c_str());
            std::fflush(stderr);
            std::_Exit(read || !model.triangles.empty() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "\\[Error reading file: .*model.stl: not enough memory to read its 4294967295 facets\\]");
}

TEST_F(StlHostileInputTest, MutatedTextModelsAreReadAsTextOrRefused) {
    // One byte of a small text model changed: whatever it becomes, it is
    // never taken for binary data, so no more facets than the model has and
    // every corner finite.
    std::mt19937 random(11);
    // A list of single characters without a closing zero, so sizeof gives exactly the number of
    // choices.
    const char replacements[] = {'\0', ',', '\n', ' ', 'x', '.', '-', 'e', '\r'};
    for (int round = 0; round < 400; ++round) {
        std::string mutated = boxText;
        size_t at = random() % mutated.size();
        // Every fifth round takes any byte value, the others one from the list. The new byte may
        // equal the old one, which leaves the text intact.
        mutated[at] = round % 5 == 4 ? static_cast<char>(random() % 256) : replacements[random() % sizeof replacements];
        bool ok = Read(mutated);
        const std::string where = std::to_string(round) + " at " + std::to_string(at);
        if (!ok) {
            // Refused with a reason: a line of the text, or (when the word
            // solid itself was hit) the binary layout that does not fit.
            ASSERT_EQ(alerts.texts.size(), 1u) << where;
            EXPECT_EQ(alerts.texts[0].rfind("Error reading file: " + path + ": ", 0), 0u) << alerts.texts[0];
            // Longer than the bare prefix, so some reason follows it.
            EXPECT_GT(alerts.texts[0].size(), ("Error reading file: " + path + ": ").size()) << where;
            continue;
        }
        // An upper limit and not equality, because a changed number may turn a corner non-finite
        // and its facet is then left out.
        EXPECT_LE(model.triangles.size(), box.size()) << where;
        for (const Triangle& t : model.triangles)
            for (const Vector3f& corner : {t.A, t.B, t.C})
                for (int i = 0; i < 3; ++i) ASSERT_TRUE(std::isfinite(corner[i])) << where;
    }
}

}  // namespace
