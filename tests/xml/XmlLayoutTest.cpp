/*
 * Pins down the exact bytes XmlDocument writes and what Save does to the file system. Documents
 * are built in memory, parsed or opened from a temporary folder, then compared as a whole with the
 * expected text, either through Render or by reading the saved file back. Output has CRLF line
 * ends, one tab per nesting level and a short tag for an element without content. The later tests
 * cover file permissions and saves that must fail without harming what is already there.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "support/TempDir.h"
#include "xml/XmlDocument.h"

namespace {

// The declaration Save writes whatever the file held before. Render keeps the one that was read,
// so tests that render parsed text expect that text's own declaration.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

TEST(XmlLayout, NewDocumentSavesTwoLines) {
    TempDir dir;
    const std::string path = dir.file("new.xml");
    // The file does not exist yet. That counts as an empty document with status Ok and not as an
    // error, and the name is kept for Save.
    XmlDocument document = XmlDocument::Open(path);
    EXPECT_EQ(document.Status(), XmlReadStatus::Ok);
    EXPECT_EQ(document.Root()->Name(), "root");
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadFileBytes(path), kDeclaration + "\r\n<root/>\r\n");
}

TEST(XmlLayout, SettingsElementExampleWritesFourLines) {
    TempDir dir;
    const std::string path = dir.file("settings.xml");
    XmlDocument document = XmlDocument::Open(path);
    XmlNode* element = document.Root()->FindOrAddChild("ProcessController");
    // Floats are written with six decimals, so 1.7f is stored as "1.700000".
    element->FindOrAddAttribute("RaftSize")->SetFloat(1.7f);
    element->FindOrAddAttribute("RaftBaseLayerCount")->SetInt(1);
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadFileBytes(path), kDeclaration + "\r\n<root>\r\n"
                                   "\t<ProcessController RaftSize=\"1.700000\" RaftBaseLayerCount=\"1\"/>\r\n"
                                   "</root>\r\n");
}

// The number in each entry is how many child elements come before it: 0 is ahead of <a>, 1 between
// <a> and <b>, 2 after <b>. The 5 is beyond the two children, and that text still appears, at the
// end of the content. Comment text is written without added spaces, and CDATA is not escaped.
TEST(XmlLayout, NestedContentIsPlacedAroundChildrenByPosition) {
    XmlDocument document;
    XmlNode* root = document.Root();
    XmlNode* a = root->AddChild("a");
    a->AddChild("leaf")->AddAttribute("k", "v");
    root->AddChild("b");
    root->comments.push_back({root, " before b ", 1});
    root->texts.push_back({root, "first text", 0});
    root->cdata.push_back({root, "x<y", 1});
    root->comments.push_back({root, "tail", 2});
    root->texts.push_back({root, "tail text", 5});
    root->cdata.push_back({root, "tail cdata", 2});
    EXPECT_EQ(document.Render(), kDeclaration + "\r\n"
                                 "<root>\r\n"
                                 "\tfirst text\r\n"
                                 "\t<a>\r\n"
                                 "\t\t<leaf k=\"v\"/>\r\n"
                                 "\t</a>\r\n"
                                 "\t<!-- before b -->\r\n"
                                 "\t<![CDATA[x<y]]>\r\n"
                                 "\t<b/>\r\n"
                                 "\t<!--tail-->\r\n"
                                 "\t<![CDATA[tail cdata]]>\r\n"
                                 "\ttail text\r\n"
                                 "</root>\r\n");
}

TEST(XmlLayout, ElementWithOnlyTextHasEndTag) {
    XmlDocument document = XmlDocument::Parse("<?xml?><r><t>  hello world \r\n</t></r>");
    // Blanks and line ends around the text are dropped and replaced by the layout's own
    // indentation, while the space inside "hello world" stays.
    EXPECT_EQ(document.Render(), "<?xml?>\r\n<r>\r\n\t<t>\r\n\t\thello world\r\n\t</t>\r\n</r>\r\n");
}

TEST(XmlLayout, SaveReplacesTheReadDeclarationByTheStandardOne) {
    TempDir dir;
    const std::string path = dir.file("old.xml");
    WriteFileBytes(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<doc a = \"1\"/>\n");
    XmlDocument document = XmlDocument::Open(path);
    // Reading leaves the declaration as found; it is only the saved file that has the standard
    // one. Saving also normalizes the rest, here the blanks around "=" and the bare LF.
    EXPECT_EQ(document.Declaration().text, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadFileBytes(path), kDeclaration + "\r\n<doc a=\"1\"/>\r\n");
}

// The input already has the layout the writer produces, so any difference is a loss in reading or
// writing. Among the things that must survive are "&#65;" as a reference instead of "A", the
// blanks inside CDATA, the empty attribute and the comments outside the root.
TEST(XmlLayout, SavedFileReadsBackToTheSameBytes) {
    const std::string file = kDeclaration + "\r\n"
                             "<!--head-->\r\n"
                             "<root v=\"&lt;&amp;&quot;&apos;&#65;\">\r\n"
                             "\t<!--c0-->\r\n"
                             "\ttext\r\n"
                             "\t<a>\r\n"
                             "\t\t<![CDATA[ raw <&> ]]>\r\n"
                             "\t\t<b x=\"1\" y=\"\"/>\r\n"
                             "\t</a>\r\n"
                             "</root>\r\n"
                             "<!--tail-->\r\n";
    XmlDocument document = XmlDocument::Parse(file);
    EXPECT_EQ(document.Status(), XmlReadStatus::Ok);
    EXPECT_EQ(document.Render(), file);
}

TEST(XmlLayout, SaveKeepsThePermissionsOfTheReplacedFile) {
    TempDir dir;
    const std::string path = dir.file("mode.xml");
    WriteFileBytes(path, kDeclaration + "<root/>");
    // 0640 differs from 0644 and 0600, the modes a newly created file commonly gets, so the check
    // below cannot pass just because of a default.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    XmlDocument document = XmlDocument::Open(path);
    document.Root()->AddChild("added");
    ASSERT_TRUE(document.Save());
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFileBytes(path), kDeclaration + "\r\n<root>\r\n\t<added/>\r\n</root>\r\n");
}

TEST(XmlLayout, SaveWithoutFileNameFails) {
    XmlDocument document;
    EXPECT_FALSE(document.Save());
}

TEST(XmlLayout, SaveIntoMissingFolderFailsAndLeavesNothing) {
    TempDir dir;
    XmlDocument document = XmlDocument::Open(dir.file("absent/inner.xml"));
    EXPECT_FALSE(document.Save());
    // The empty result shows that the failed save left no content at that path.
    EXPECT_EQ(ReadFileBytes(dir.file("absent/inner.xml")), "");
}

TEST(XmlLayout, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("kept.xml");
    // A folder at the target name cannot be replaced by a file; the old
    // content of the folder must survive and no temporary file may remain.
    std::string folder = dir.file("kept.xml");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteFileBytes(folder + "/inside", "data");
    XmlDocument document = XmlDocument::Open(path);
    EXPECT_FALSE(document.Save());
    EXPECT_EQ(ReadFileBytes(folder + "/inside"), "data");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    // Only the folder kept.xml itself is counted, because the iterator does not descend into it. A
    // temporary file left beside it would make this 2.
    EXPECT_EQ(entries, 1);
}

}  // namespace

TEST(XmlLayout, FileThatOpensButCannotBeReadIsNeverSavedOver) {
    TempDir dir;
    // A folder opens for reading but gives a read error: the document must
    // not keep the name, or a save would replace what could not be read.
    std::string folder = dir.file("unreadable.xml");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    XmlDocument unreadable = XmlDocument::Open(folder);
    EXPECT_FALSE(unreadable.HasFileName());
    EXPECT_FALSE(unreadable.Save());

    // The counterpart: a file that is merely absent holds nothing to lose, so its name is kept and
    // a later Save may create it.
    XmlDocument missing = XmlDocument::Open(dir.file("missing.xml"));
    EXPECT_TRUE(missing.HasFileName());
}
