/*
 * Pins down the project file format byte by byte: what a save writes, what a load accepts, logs
 * and refuses, and which models a project load then takes from disk. Small text builders assemble
 * XML that serves both as the wanted result of a save and as the input of a load. The plain load
 * tests call LoadFile, which leaves the models unread and the tree empty. The fixture tests go
 * through LoadProject, which also splits the path into folder and name, reads the models and fills
 * the tree, and gathers the models it could not load into a single alert.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/RFO.h"
#include "ports/MemoryObjectTree.h"
#include "support/HostileFiles.h"
#include "support/RecordingAlerts.h"
#include "support/TempDir.h"

namespace {

// The line break is CR LF, as in the builders below. The save tests compare whole files byte by
// byte, so a bare LF here would fail them.
const std::string Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n";

// Parentheses matter: braces would pick the initializer list constructor and give a two-character
// string. A count of 0 gives an empty string; a negative one would turn into a huge length.
std::string Tabs(int n) { return std::string(n, '\t'); }

// The depth is the tab count of the transform3D tag itself; its rows sit one tab deeper. Attribute
// names are row then column, so the second row reads m10="0" m11="1" m12="0" m13="0".
std::string IdentityTransform(int depth) {
    std::string text = Tabs(depth) + "<transform3D>\r\n";
    for (int row = 0; row < 4; ++row) {
        text += Tabs(depth + 1) + "<row";
        for (int column = 0; column < 4; ++column)
            text += " m" + std::to_string(row) + std::to_string(column) + "=\"" + (row == column ? "1" : "0") + "\"";
        text += "/>\r\n";
    }
    return text + Tabs(depth) + "</transform3D>\r\n";
}

// A project file around the given root content (version attribute included).
std::string ProjectText(const std::string& rootAttributes, const std::string& content) {
    // The attributes are pasted straight behind the tag name, so a non-empty value has to bring
    // its own leading space. An empty value gives a root without a version, which the load tests
    // use.
    return Declaration + "<reprap-fab-at-home-build" + rootAttributes + ">\r\n" + content +
           "</reprap-fab-at-home-build>\r\n";
}

// The name goes in unescaped, so callers pass text that is already valid inside an XML attribute.
// The files text must come indented by three tabs, and the object's own transform follows the
// files, an order that both the byte comparisons and the logged child numbers depend on.
std::string ObjectText(const std::string& name, const std::string& files) {
    return "\t<object name=\"" + name + "\">\r\n\t\t<files>\r\n" + files + "\t\t</files>\r\n" + IdentityTransform(2) +
           "\t</object>\r\n";
}

// Gives what a file entry with only its location set is saved as: empty filetype and material are
// still written out, and the identity transform stands one level below the file tag.
std::string FileText(const std::string& location) {
    return "\t\t\t<file location=\"" + location + "\" filetype=\"\" material=\"\">\r\n" + IdentityTransform(4) +
           "\t\t\t</file>\r\n";
}

// A text STL tetrahedron: four facets.
const char* const Tetrahedron =
    "solid t\n"
    "facet normal 0 0 -1\nouter loop\nvertex 0 0 0\nvertex 0 10 0\nvertex 10 0 0\nendloop\nendfacet\n"
    "facet normal 0 -1 0\nouter loop\nvertex 0 0 0\nvertex 10 0 0\nvertex 0 0 10\nendloop\nendfacet\n"
    "facet normal -1 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 10\nvertex 0 10 0\nendloop\nendfacet\n"
    "facet normal 1 1 1\nouter loop\nvertex 10 0 0\nvertex 0 10 0\nvertex 0 0 10\nendloop\nendfacet\n"
    "endsolid t\n";

// Gives the value a float has after one save and load: it is printed with six significant digits
// and parsed again. For example 12.3456789f becomes "12.3457" and comes back as 12.3457f, so round
// trips can be compared exactly instead of with a tolerance.
float SixDigits(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return std::strtof(text, nullptr);
}

// Returns the log that LoadFile writes to its stream, while the loaded project stays in the RFO
// passed in. Tests that care only about the project ignore the return value.
std::string LoadOutput(RFO& rfo, const std::string& path) {
    std::ostringstream out;
    rfo.LoadFile(path, out);
    return out.str();
}

}  // namespace

TEST(RfoSave, EmptyProjectByteForByte) {
    TempDir dir;
    RFO rfo;
    rfo.SaveFile(dir.file("test.xml"));
    // Even without objects a project has a version and its own transform, one tab deep under the
    // root.
    EXPECT_EQ(ReadFileBytes(dir.file("test.xml")), ProjectText(" version=\"0.1\"", IdentityTransform(1)));
}

TEST(RfoSave, OneObjectWithOneFileByteForByte) {
    TempDir dir;
    RFO rfo;
    // The object is left without a name on purpose: the expected text shows that a fresh object is
    // saved as "Unnamed object". Objects come before the project's own transform.
    rfo.Objects.emplace_back();
    rfo.Objects[0].files.emplace_back();
    rfo.Objects[0].files[0].location = "cube.stl";
    rfo.SaveFile(dir.file("test.xml"));
    EXPECT_EQ(ReadFileBytes(dir.file("test.xml")),
              ProjectText(" version=\"0.1\"", ObjectText("Unnamed object", FileText("cube.stl")) + IdentityTransform(1)));
}

TEST(RfoSave, ReplacesOldContentAndSavesTheSameBytesTwice) {
    TempDir dir;
    std::string path = dir.file("test.xml");
    // The file starts with foreign content, so a save that appended or patched in place would
    // leave the old root behind.
    WriteFileBytes(path, Declaration + "<old><keep me=\"no\"/></old>\r\n");
    RFO rfo;
    rfo.Objects.resize(2);
    // Holds the five characters for which XML has predefined entities, so the escaping of each one
    // shows up in the attribute checked below.
    rfo.Objects[1].name = "a <b> & \"c\" 'd'";
    rfo.Objects[1].files.resize(1);
    // The translation lies in elements 12 to 14 and is therefore written as the row m30, m31, m32.
    // Six significant digits turn 1/3 into 0.333333, and 1e7 changes to exponent form, 1e+07,
    // since it has more than six digits before the point.
    rfo.Objects[1].files[0].transform.transform.setTranslation({1.0f / 3, -2.5f, 1e7f});
    rfo.SaveFile(path);
    std::string first = ReadFileBytes(path);
    rfo.SaveFile(path);
    // Saving must not alter the project nor depend on what the file held before, so a second save
    // over the first gives the same bytes.
    EXPECT_EQ(ReadFileBytes(path), first);
    EXPECT_EQ(first.find("old"), std::string::npos);
    EXPECT_NE(first.find("name=\"a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos;\""), std::string::npos);
    EXPECT_NE(first.find("m30=\"0.333333\" m31=\"-2.5\" m32=\"1e+07\" m33=\"1\""), std::string::npos);
}

TEST(RfoSave, UnwritablePlaceLeavesNothingAndReportsNothing) {
    TempDir dir;
    RFO rfo;
    // The folder in this path is never created, so the file cannot be opened. The call has to
    // return normally, as an exception would fail the test.
    rfo.SaveFile(dir.file("missing-folder/test.xml"));
    EXPECT_EQ(ReadFileBytes(dir.file("missing-folder/test.xml")), "");
}

TEST(RfoLoad, RoundTripKeepsObjectsFilesAndTransformsToSixDigits) {
    TempDir dir;
    std::string path = dir.file("p.xml");
    RFO saved;
    // These values are exact in six digits, which is why the project transform is compared below
    // without SixDigits.
    saved.transform.transform.setTranslation({0.5f, 0, -1});
    for (int i = 0; i < 3; ++i) {
        RFO_Object object;
        object.name = "part <" + std::to_string(i) + "> & co";
        // The values carry more digits than are saved, so they do change on the way. For i = 2 and
        // k = 15 the element is about 592.593 after rounding.
        for (int k = 0; k < 16; ++k) object.transform.transform.m[k] = 12.3456789f * (k + 1) * (i + 1);
        // Object i gets i files, so the round trip covers an empty file list, a single file and
        // two files, and an entry that slipped into a neighbouring object would change the counts.
        for (int j = 0; j < i; ++j) {
            RFO_File file;
            file.location = "file" + std::to_string(j) + ".stl";
            // The double quote here and the apostrophe in the material would end an attribute
            // value early if they were written unescaped.
            file.filetype = "stl\"" + std::to_string(j);
            file.material = "PLA'";
            // Mixes small negative numbers with values near 1: for k = 1 the first file gets
            // -0.000123457 and the second 0.999877 after rounding.
            for (int k = 0; k < 16; ++k) file.transform.transform.m[k] = -0.000123456789f * k + j;
            object.files.push_back(file);
        }
        saved.Objects.push_back(object);
    }
    saved.SaveFile(path);

    RFO loaded;
    std::string output = LoadOutput(loaded, path);
    // The refusal of a version starts with this word, so its absence shows that the version just
    // written is accepted again.
    EXPECT_EQ(output.find("Unknown"), std::string::npos);
    EXPECT_EQ(loaded.version, 0.1f);
    EXPECT_EQ(loaded.m_filename, path);
    // An ASSERT, since the loops below index both lists by the size of the saved one and would run
    // past the end of a shorter loaded list.
    ASSERT_EQ(loaded.Objects.size(), saved.Objects.size());
    for (int k = 0; k < 16; ++k) EXPECT_EQ(loaded.transform.transform.m[k], saved.transform.transform.m[k]);
    for (size_t i = 0; i < saved.Objects.size(); ++i) {
        const RFO_Object& a = saved.Objects[i];
        const RFO_Object& b = loaded.Objects[i];
        EXPECT_EQ(b.name, a.name);
        for (int k = 0; k < 16; ++k) EXPECT_EQ(b.transform.transform.m[k], SixDigits(a.transform.transform.m[k]));
        ASSERT_EQ(b.files.size(), a.files.size());
        for (size_t j = 0; j < a.files.size(); ++j) {
            EXPECT_EQ(b.files[j].location, a.files[j].location);
            EXPECT_EQ(b.files[j].filetype, a.files[j].filetype);
            EXPECT_EQ(b.files[j].material, a.files[j].material);
            // LoadFile takes in only the description of a file. The STL data is read by
            // LoadProject, so the triangles stay empty here.
            EXPECT_TRUE(b.files[j].model.triangles.empty());
            for (int k = 0; k < 16; ++k)
                EXPECT_EQ(b.files[j].transform.transform.m[k], SixDigits(a.files[j].transform.transform.m[k]));
        }
    }
    // Saving what was loaded gives the same file again.
    std::string first = ReadFileBytes(path);
    // The first save already rounded the numbers to six digits, and such a number prints the same
    // once more, so saving and loading again loses nothing further.
    loaded.SaveFile(dir.file("again.xml"));
    EXPECT_EQ(ReadFileBytes(dir.file("again.xml")), first);
}

// The version is compared as a float after parsing, not as text: "0.10" and " 1e-1" pass because
// they give the same float as 0.1f. A comparison against the double 0.1 would refuse them all,
// since 0.1f widens to about 0.1000000015. Text that is no number reads as 0, and attribute names
// are case sensitive, so "Version" counts as missing.
TEST(RfoLoad, VersionMustBeSinglePrecisionPointOne) {
    struct Case {
        const char* attributes;
        const char* message;  // empty: the load goes through
        float version;
    };
    const Case cases[] = {
        {" version=\"0.1\"", "", 0.1f},
        {" version=\"0.10\"", "", 0.1f},
        {" version=\" 1e-1\"", "", 0.1f},
        {" version=\"0.2\"", "Unknown RFO version number, canceling load.\n", 0.2f},
        {" version=\"1\"", "Unknown RFO version number, canceling load.\n", 1},
        {" version=\"abc\"", "Unknown RFO version number, canceling load.\n", 0},
        {"", "Malformed xml file, version nr missing\n", 0},
        {" Version=\"0.1\"", "Malformed xml file, version nr missing\n", 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Apart from the version the file is well formed and holds one object, so the object count
        // alone tells whether the load went on or stopped.
        WriteFileBytes(dir.file("p.xml"), ProjectText(c.attributes, ObjectText("one", "") + IdentityTransform(1)));
        RFO rfo;
        std::string output = LoadOutput(rfo, dir.file("p.xml"));
        // The version read is kept even when it is refused, so a caller can still see that the
        // file said 0.2.
        EXPECT_EQ(rfo.version, c.version) << c.attributes;
        if (*c.message) {
            EXPECT_EQ(output, c.message) << c.attributes;
            EXPECT_TRUE(rfo.Objects.empty()) << c.attributes;
        } else {
            EXPECT_EQ(rfo.Objects.size(), 1u) << c.attributes;
        }
    }
}

TEST(RfoLoad, MissingOrBrokenFileIsAFileWithoutVersion) {
    TempDir dir;
    // The length has to be given because the text begins with a null byte; taken as a C string it
    // would be empty.
    WriteFileBytes(dir.file("garbage.xml"), std::string("\0\xff<<<\">", 7));
    // Three ways to have no usable document: a file that does not exist, bytes that are not XML,
    // and a path that names a folder. They share the message of a document without a version.
    for (const std::string& path : {dir.file("nothing.xml"), dir.file("garbage.xml"), dir.path()}) {
        RFO rfo;
        // Objects are put in beforehand so that the check for an empty list proves that a failed
        // load also drops the previous project.
        rfo.Objects.resize(2);
        EXPECT_EQ(LoadOutput(rfo, path), "Malformed xml file, version nr missing\n") << path;
        EXPECT_TRUE(rfo.Objects.empty());
        EXPECT_EQ(rfo.version, 0);
        // The file name is taken over before the outcome is known, so it names the attempted file
        // after a failure as well.
        EXPECT_EQ(rfo.m_filename, path);
    }
}

TEST(RfoLoad, WritesEveryReadingStep) {
    TempDir dir;
    std::string path = dir.file("p.xml");
    WriteFileBytes(path, ProjectText(" version=\"0.1\"", ObjectText("obj", FileText("a.stl")) + IdentityTransform(1)));
    RFO rfo;
    // Logged once for each transform read; the text appears three times below, for the file, the
    // object and the project.
    const std::string transformStep = "RFO_Transform3D::ReadRoot element has 4 children.\r\n";
    // The log follows the nesting of the document: a file's transform is read while its object's
    // files are, then the object's second child, then the project's. Variables is the attribute
    // count, so the object has 1 (name), files has 0 and file has 3. The reader names run straight
    // into "Root element" without a separator, and the comparison is exact.
    EXPECT_EQ(LoadOutput(rfo, path),
              "RFO::ReadVersion0x1Root element has 2 children.\r\n"
              "\t Child 0: Variables: 1 , Name: object\r\n"
              "RFO_Object::ReadRoot element has 2 children.\r\n"
              "\t Child 0: Variables: 0 , Name: files\r\n"
              "RFO_Object::ReadFilesRoot element has 1 children.\r\n"
              "\t Child 0: Variables: 3 , Name: file\r\n"
              "RFO_File::Read" + transformStep +
              "\t Child 1: Variables: 0 , Name: transform3D\r\n" + transformStep +
              "\t Child 1: Variables: 0 , Name: transform3D\r\n" + transformStep);
}

TEST(RfoLoad, NonRowChildStopsTheLoadKeepingEarlierObjects) {
    TempDir dir;
    // The first row is valid and the wrong child comes second, so the error turns up in the middle
    // of a transform, when the object around it has already been started.
    std::string broken = "\t<object name=\"bad\">\r\n\t\t<transform3D>\r\n\t\t\t<row m00=\"5\"/>\r\n"
                         "\t\t\t<column/>\r\n\t\t</transform3D>\r\n\t</object>\r\n";
    std::string path = dir.file("p.xml");
    WriteFileBytes(path, ProjectText(" version=\"0.1\"",
                                     ObjectText("first", "") + ObjectText("second", FileText("x.stl")) + broken +
                                         ObjectText("after", "") + IdentityTransform(1)));
    RFO rfo;
    std::string output = LoadOutput(rfo, path);
    const std::string message = "Malformed xml:Transform3D children not named \"row\" \n";
    // Keep this check ahead of the substr: with a shorter output the subtraction would wrap around
    // to a huge position and substr would throw.
    ASSERT_GE(output.size(), message.size());
    EXPECT_EQ(output.substr(output.size() - message.size()), message);
    // Objects read completely before the error stay. The one being read is dropped, and "after" is
    // not reached, because the error ends the whole load and not just that object.
    ASSERT_EQ(rfo.Objects.size(), 2u);
    EXPECT_EQ(rfo.Objects[0].name, "first");
    EXPECT_EQ(rfo.Objects[1].name, "second");
    EXPECT_EQ(rfo.Objects[1].files.size(), 1u);
    EXPECT_EQ(rfo.version, 0.1f);
}

TEST(RfoLoad, MissingRowValuesKeepTheirElements) {
    TempDir dir;
    std::string path = dir.file("p.xml");
    std::string transform =
        "\t<transform3D>\r\n"
        "\t\t<row m00=\"2\"/>\r\n"
        "\t\t<row m10=\"3\" m12=\"4\"/>\r\n"
        "\t</transform3D>\r\n";
    WriteFileBytes(path, ProjectText(" version=\"0.1\"", transform));
    RFO rfo;
    LoadOutput(rfo, path);
    // A default Matrix4f is the identity. Attribute mRC lands in element 4 * R + C, so m10 goes to
    // element 4 and m12 to element 6, while values and rows that are absent keep their identity
    // elements, such as the 1 in element 5.
    Matrix4f expected;
    expected.m[0] = 2;
    expected.m[4] = 3;
    expected.m[6] = 4;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(rfo.transform.transform.m[k], expected.m[k]) << k;
    EXPECT_EQ(rfo.transform.transform.m[5], 1);
}

TEST(RfoLoad, RowsAfterTheFourthAreIgnored) {
    TempDir dir;
    std::string path = dir.file("p.xml");
    std::string rows;
    // Rows five and six name m00 and m10 again, with 14 and 15. If they were read they would
    // overwrite the 10 and 11 of the first two rows.
    for (int row = 0; row < 6; ++row) rows += "\t\t<row m" + std::to_string(row % 4) + "0=\"" + std::to_string(row + 10) + "\"/>\r\n";
    WriteFileBytes(path, ProjectText(" version=\"0.1\"", "\t<transform3D>\r\n" + rows + "\t</transform3D>\r\n"));
    RFO rfo;
    std::string output = LoadOutput(rfo, path);
    // The log counts all six children although just four of them are used.
    EXPECT_EQ(output, "RFO::ReadVersion0x1Root element has 1 children.\r\n"
                      "\t Child 0: Variables: 0 , Name: transform3D\r\n"
                      "RFO_Transform3D::ReadRoot element has 6 children.\r\n");
    for (int row = 0; row < 4; ++row) EXPECT_EQ(rfo.transform.transform.m[4 * row], row + 10);
}

TEST(RfoLoad, UnknownChildrenAreSkippedAndOddFilesStayEmpty) {
    TempDir dir;
    std::string path = dir.file("p.xml");
    // The unknown tags "extra" and "note" leave no trace, but a "blob" inside files still produces
    // a file entry. That entry stays empty: its location attribute is not taken over, and the list
    // has two entries instead of one. The object has no name attribute and so keeps the default
    // name.
    std::string object = "\t<object>\r\n\t\t<note/>\r\n\t\t<files>\r\n\t\t\t<blob location=\"no.stl\"/>\r\n" +
                         FileText("yes.stl") + "\t\t</files>\r\n\t</object>\r\n";
    WriteFileBytes(path, ProjectText(" version=\"0.1\"", "\t<extra/>\r\n" + object));
    RFO rfo;
    LoadOutput(rfo, path);
    ASSERT_EQ(rfo.Objects.size(), 1u);
    EXPECT_EQ(rfo.Objects[0].name, "Unnamed object");
    ASSERT_EQ(rfo.Objects[0].files.size(), 2u);
    EXPECT_EQ(rfo.Objects[0].files[0].location, "");
    EXPECT_EQ(rfo.Objects[0].files[1].location, "yes.stl");
}

TEST(RfoLoad, ReplacesTheProjectAndClearsTheTree) {
    TempDir dir;
    std::string path = dir.file("p.xml");
    // There is no project transform in this text. The translation of 4 set below can therefore
    // only vanish if loading resets the transform.
    WriteFileBytes(path, ProjectText(" version=\"0.1\"", ObjectText("only", "")));
    MemoryObjectTree tree;
    RFO rfo;
    rfo.tree = &tree;
    rfo.Objects.resize(3);
    rfo.transform.transform.setTranslation({4, 5, 6});
    // Fills the tree from the three objects first, so that finding it empty afterwards means
    // something.
    rfo.RebuildTree();
    LoadOutput(rfo, path);
    ASSERT_EQ(rfo.Objects.size(), 1u);
    EXPECT_EQ(rfo.Objects[0].name, "only");
    EXPECT_EQ(rfo.transform.transform.m[12], 0);
    // LoadFile clears the tree and does not build it again, even though an object was loaded; that
    // is left to LoadProject.
    EXPECT_TRUE(tree.Root()->children.empty());
    EXPECT_EQ(tree.Label(tree.Root()), "");
}

// Sets up a project whose tree and alerts are recorded, next to one good model, tetra.stl. The RFO
// keeps pointers to the tree and the alerts, which are declared before it and so outlive it.
struct LoadProjectFixture : ::testing::Test {
    void SetUp() override {
        rfo.tree = &tree;
        rfo.alerts = &alerts;
        WriteFileBytes(dir.file("tetra.stl"), Tetrahedron);
    }
    // Keeps the ProjectLoad in the member load for later checks and returns the log.
    std::string Load(const std::string& path) {
        std::ostringstream out;
        load = rfo.LoadProject(path, out);
        return out.str();
    }
    // The one alert of a load, split into its lines.
    std::vector<std::string> AlertLines() const {
        std::vector<std::string> lines;
        // Anything but exactly one alert gives an empty list, so a test that checks the number of
        // lines also fails if failures are spread over several alerts or none is raised.
        if (alerts.texts.size() != 1) return lines;
        std::istringstream text(alerts.texts[0]);
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }
    TempDir dir;
    MemoryObjectTree tree;
    RecordingAlerts alerts;
    RFO rfo;
    ProjectLoad load;
};

TEST_F(LoadProjectFixture, ReadsModelsFromTheProjectFolderAndMarksMissingOnes) {
    std::string path = dir.file("p.xml");
    WriteFileBytes(path, ProjectText(" version=\"0.1\"", ObjectText("o", FileText("tetra.stl") + FileText("gone.stl"))));
    std::string output = Load(path);
    // The split path is logged last, after the reading steps, and hence compared with the end of
    // the output. The folder is given without a trailing slash.
    std::string splitting = "Splitting: " + path + "\n folder: " + dir.path() + "\n file: p.xml\n";
    ASSERT_GE(output.size(), splitting.size());
    EXPECT_EQ(output.substr(output.size() - splitting.size()), splitting);
    ASSERT_EQ(rfo.Objects.size(), 1u);
    ASSERT_EQ(rfo.Objects[0].files.size(), 2u);
    EXPECT_EQ(rfo.Objects[0].files[0].model.triangles.size(), 4u);
    EXPECT_TRUE(rfo.Objects[0].files[1].model.triangles.empty());
    EXPECT_EQ(tree.Label(tree.Root()), "p.xml");
    // The branch label is the object's name followed by its index, so object "o" at index 0 is
    // found as "o0". The leaf's picture tells a loaded model from an empty one.
    EXPECT_EQ(tree.Find({"o0", "tetra.stl"})->picture, TreePicture::Model);
    EXPECT_EQ(tree.Find({"o0", "gone.stl"})->picture, TreePicture::EmptyModel);
    EXPECT_EQ(AlertLines(), (std::vector<std::string>{"Models of the project " + path + " that were not loaded:",
                                                      "\"gone.stl\": " + dir.file("gone.stl") +
                                                          ": No such file or directory"}));
    EXPECT_EQ(load.modelsNotLoaded, 1);
    EXPECT_FALSE(load.Complete());
}

TEST_F(LoadProjectFixture, ProjectWhoseModelsAllLoadTellsNothing) {
    std::string path = dir.file("p.xml");
    WriteFileBytes(path, ProjectText(" version=\"0.1\"", ObjectText("o", FileText("tetra.stl"))));
    Load(path);
    // With nothing to report there must be no alert at all, not even its heading line.
    EXPECT_TRUE(alerts.texts.empty());
    EXPECT_TRUE(load.Complete());
}

TEST_F(LoadProjectFixture, ModelsThatCannotBeReadAreToldWithTheReason) {
    // This begins like a text STL but has no facets, unlike the next file, which has no content at
    // all. Both must count as unreadable and not as models that happen to be empty.
    WriteFileBytes(dir.file("garbage.stl"), "solid x\nnot a facet at all\n");
    WriteFileBytes(dir.file("empty.stl"), "");
    // A folder bearing a model's name gets a reason of its own. The quotes keep the shell from
    // splitting the path at spaces.
    ASSERT_EQ(system(("mkdir '" + dir.file("folder.stl") + "'").c_str()), 0);
    std::string path = dir.file("p.xml");
    WriteFileBytes(path, ProjectText(" version=\"0.1\"",
                                     ObjectText("o", FileText("garbage.stl") + FileText("tetra.stl") +
                                                         FileText("folder.stl") + FileText("empty.stl"))));
    Load(path);
    std::vector<std::string> lines = AlertLines();
    // One heading and three failures. The good model in second place gets no line, and its
    // triangles are checked at the end, so one failure does not stop the models after it.
    ASSERT_EQ(lines.size(), 4u) << (alerts.texts.empty() ? "" : alerts.texts[0]);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; further detail may follow the text.
    EXPECT_EQ(lines[1].rfind("\"garbage.stl\": not a readable STL model", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "\"folder.stl\": " + dir.file("folder.stl") + ": is a folder");
    EXPECT_EQ(lines[3].rfind("\"empty.stl\": not a readable STL model", 0), 0u) << lines[3];
    EXPECT_EQ(load.modelsNotLoaded, 3);
    EXPECT_EQ(rfo.Objects[0].files[1].model.triangles.size(), 4u);
}

TEST_F(LoadProjectFixture, LocationsReachingOutsideTheFolderAreNotReadAndAreTold) {
    std::string inner = dir.file("project");
    ASSERT_EQ(system(("mkdir -p '" + inner + "/sub'").c_str()), 0);
    WriteFileBytes(inner + "/sub/ok.stl", Tetrahedron);
    // This file exists and is a valid model, so a refusal must come from the location itself and
    // not from a failed read.
    std::string outside = dir.file("tetra.stl");
    struct Refused {
        std::string location;
        const char* why;
    };
    // What counts is where the path ends up: "sub/../../tetra.stl" goes one level down and two up,
    // one above the folder. Backslashes separate folders just like slashes, and a drive letter
    // makes a location absolute on any platform.
    const Refused refused[] = {
        {outside, "an absolute path, outside the project's folder"},
        {"../tetra.stl", "leads outside the project's folder"},
        {"sub/../../tetra.stl", "leads outside the project's folder"},
        {"sub\\..\\..\\tetra.stl", "leads outside the project's folder"},
        {"..", "leads outside the project's folder"},
        {"", "no location given"},
        {"C:tetra.stl", "an absolute path, outside the project's folder"},
    };
    // The accepted model comes first, so refused entry i is file i + 1, just as it is alert line i
    // + 1 after the heading.
    std::string files = FileText("sub/ok.stl");
    for (const Refused& r : refused) files += FileText(r.location);
    WriteFileBytes(inner + "/p.xml", ProjectText(" version=\"0.1\"", ObjectText("o", files)));
    Load(inner + "/p.xml");
    ASSERT_EQ(rfo.Objects.size(), 1u);
    const auto& loaded = rfo.Objects[0].files;
    const size_t refusedCount = sizeof refused / sizeof *refused;
    ASSERT_EQ(loaded.size(), 1u + refusedCount);
    EXPECT_EQ(loaded[0].model.triangles.size(), 4u);
    for (size_t i = 1; i < loaded.size(); ++i) {
        EXPECT_TRUE(loaded[i].model.triangles.empty()) << loaded[i].location;
        // Had the tetrahedron been read, Max would be (10, 10, 10). The check makes sure that
        // neither triangles nor bounds reach a refused entry.
        EXPECT_EQ(loaded[i].model.Max, Vector3f(-500, -500, -500)) << loaded[i].location;
    }
    std::vector<std::string> lines = AlertLines();
    ASSERT_EQ(lines.size(), 1u + refusedCount);
    EXPECT_EQ(lines[0], "Models of the project " + inner + "/p.xml that were not loaded:");
    for (size_t i = 0; i < refusedCount; ++i)
        EXPECT_EQ(lines[i + 1], "\"" + refused[i].location + "\": " + refused[i].why);
    EXPECT_EQ(load.modelsNotLoaded, static_cast<int>(refusedCount));
}

// A location that stays inside the folder by its words can still lead out
// through a symbolic link, of the model file or of a folder on its way.
TEST_F(LoadProjectFixture, SymbolicLinksLeadingOutsideTheFolderAreNotFollowed) {
    std::string inner = dir.file("project");
    ASSERT_EQ(system(("mkdir -p '" + inner + "/sub'").c_str()), 0);
    WriteFileBytes(inner + "/sub/ok.stl", Tetrahedron);
    WriteFileBytes(dir.file("secret.stl"), Tetrahedron);
    // A relative link target is resolved from the folder that holds the link, so this leads to
    // secret.stl one level above the project.
    ASSERT_TRUE(MakeSymlink("../secret.stl", inner + "/relative.stl"));
    ASSERT_TRUE(MakeSymlink(dir.file("secret.stl"), inner + "/absolute.stl"));
    ASSERT_TRUE(MakeSymlink(dir.path(), inner + "/up"));
    // Links as such are allowed: this one and the folder link below stay inside the project, and
    // their models have to load.
    ASSERT_TRUE(MakeSymlink("sub/ok.stl", inner + "/inside.stl"));
    ASSERT_TRUE(MakeSymlink("sub", inner + "/same"));
    // The message names the fully resolved path, which differs from the plain one if the temporary
    // folder is itself reached through a link.
    const std::string secret = std::filesystem::canonical(dir.file("secret.stl")).string();
    // The cases keep pointers into this string, so it has to stay alive and unchanged as long as
    // they are used.
    const std::string leads = "a symbolic link leads outside the project's folder (to " + secret + ")";
    struct Case {
        std::string location;
        const char* why;  // empty: loaded
    };
    const Case cases[] = {
        {"relative.stl", leads.c_str()}, {"absolute.stl", leads.c_str()}, {"up/secret.stl", leads.c_str()},
        {"inside.stl", ""},              {"same/ok.stl", ""},
    };
    std::string files;
    for (const Case& c : cases) files += FileText(c.location);
    WriteFileBytes(inner + "/p.xml", ProjectText(" version=\"0.1\"", ObjectText("o", files)));
    Load(inner + "/p.xml");
    ASSERT_EQ(rfo.Objects.size(), 1u);
    std::vector<std::string> told;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        bool loaded = *c.why == '\0';
        EXPECT_EQ(rfo.Objects[0].files[i].model.triangles.size(), loaded ? 4u : 0u) << c.location;
        if (!loaded) told.push_back("\"" + c.location + "\": " + c.why);
    }
    std::vector<std::string> lines = AlertLines();
    // Without this check an empty list would make begin() + 1 below invalid.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), told);
    EXPECT_EQ(load.modelsNotLoaded, static_cast<int>(told.size()));
}

TEST_F(LoadProjectFixture, BareFileNameReadsModelsFromTheCurrentFolder) {
    WriteFileBytes(dir.file("p.xml"), ProjectText(" version=\"0.1\"", ObjectText("o", FileText("tetra.stl"))));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::string output = Load("p.xml");
    // The current folder belongs to the whole process. It is restored before any check on the
    // result can end the test, otherwise later tests would run from a temporary folder.
    ASSERT_EQ(chdir(previous), 0);
    // A name without any folder part gives "." as the folder, and locations are then resolved from
    // there.
    EXPECT_NE(output.find("Splitting: p.xml\n folder: .\n file: p.xml\n"), std::string::npos);
    ASSERT_EQ(rfo.Objects.size(), 1u);
    EXPECT_EQ(rfo.Objects[0].files[0].model.triangles.size(), 4u);
}

TEST_F(LoadProjectFixture, FailedLoadStillSplitsAndRebuilds) {
    std::string path = dir.file("nothing.xml");
    EXPECT_EQ(Load(path), "Malformed xml file, version nr missing\nSplitting: " + path + "\n folder: " + dir.path() +
                              "\n file: nothing.xml\n");
    // The failure text is the logged message without its line break. The root still gets the name
    // of the file that was tried.
    EXPECT_EQ(load.failure, "Malformed xml file, version nr missing");
    EXPECT_EQ(tree.Label(tree.Root()), "nothing.xml");
    EXPECT_TRUE(tree.Root()->children.empty());
}

TEST(RfoExample, TwoPartsLoadsBothModelsSideBySide) {
    const std::string path = std::string(VEXILO_SOURCE_DIR) + "/examples/two-parts.rfo";
    MemoryObjectTree tree;
    RFO rfo;
    rfo.tree = &tree;
    std::ostringstream out;
    rfo.LoadProject(path, out);
    ASSERT_EQ(rfo.Objects.size(), 1u);
    ASSERT_EQ(rfo.Objects[0].files.size(), 2u);
    const RFO_File& cube = rfo.Objects[0].files[0];
    const RFO_File& holed = rfo.Objects[0].files[1];
    EXPECT_EQ(cube.location, "cube-20mm.stl");
    EXPECT_EQ(holed.location, "cube-with-hole.stl");
    EXPECT_FALSE(cube.model.triangles.empty());
    EXPECT_FALSE(holed.model.triangles.empty());
    // The far corner of one cube and the near corner of the other are taken into world space, so
    // the comparison includes the file, object and project transforms and not just the model
    // sizes.
    float cubeRight = rfo.WorldTransform(0, 0).transformPoint(cube.model.Max).x;
    float holedLeft = rfo.WorldTransform(0, 1).transformPoint(holed.model.Min).x;
    EXPECT_EQ(holedLeft, 40);
    EXPECT_LT(cubeRight, holedLeft);
    // The example is exactly what saving the project writes.
    TempDir dir;
    rfo.SaveFile(dir.file("again.rfo"));
    // The example has to stay byte for byte what SaveFile produces, line breaks and number format
    // included, so after a format change it must be written anew.
    EXPECT_EQ(ReadFileBytes(dir.file("again.rfo")), ReadFileBytes(path));
}
