/*
 * Tests how XML text or a file becomes a tree, above all when the input is odd, cut short or
 * malformed. Parse or Open returns a document with a Status, and the tests then walk from Root to
 * children, attributes, texts, comments and CDATA. Bad input is reported through Status while a
 * root stays available, so callers can read on. Some tests also render or save the document to
 * compare it with its source, using a temporary directory for those that need files.
 */
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "xml/XmlDocument.h"

namespace {

// Put before most inputs because text without a declaration is reported as NoMarkup. Being a
// std::string, it lets the literals be joined with plus.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

TEST(XmlRead, AttributeWithSpacesAroundEqualsSign) {
    XmlDocument document = XmlDocument::Parse(kDeclaration + "<root><e key   =   \"a value\" other=\"2\"/></root>");
    XmlNode* e = document.Root()->Child(0);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->AttributeCount(), 2);
    EXPECT_EQ(e->Attribute(0)->Name(), "key");
    EXPECT_EQ(e->Attribute(0)->Text(), "a value");
    EXPECT_EQ(e->FindAttribute("other")->Int(), 2);
    // The blanks before the equals sign are not part of the name.
    EXPECT_EQ(e->FindAttribute("key "), nullptr);
}

TEST(XmlRead, AttributeValuesAreStoredAsWrittenAndUnescapedOnAccess) {
    XmlDocument document = XmlDocument::Parse(kDeclaration + "<r v=\"&lt;a&gt; &amp;amp; &#x41;\"/>");
    XmlAttribute* v = document.Root()->FindAttribute("v");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->storedValue, "&lt;a&gt; &amp;amp; &#x41;");
    // Unescaping makes a single pass: the doubly escaped ampersand loses one level and still reads
    // as an entity, while hexadecimal 41 becomes A.
    EXPECT_EQ(v->Text(), "<a> &amp; A");
}

TEST(XmlRead, TagAttributeQuirks) {
    struct Case {
        const char* tag;
        std::vector<std::pair<std::string, std::string>> attributes;
    };
    // The rows fix what a lenient tag reader yields. With single quotes, a takes the next
    // double-quoted value, 2, and b is lost. An unclosed value or a name without an equals sign
    // yields no attribute, a slash inside quotes does not end the tag, and repeated names are kept
    // in order.
    const Case cases[] = {
        {"<e a=\"1\"b=\"2\"/>", {{"a", "1"}, {"b", "2"}}},
        {"<e a='1' b=\"2\"/>", {{"a", "2"}}},  // single quotes are not recognised
        {"<e a=\"1\" b=\"unclosed/>", {{"a", "1"}}},
        {"<e a=\"\"/>", {{"a", ""}}},
        {"<e a=\"x/y\" c=\"3\"/>", {{"a", "x/y"}, {"c", "3"}}},
        {"<e a=\"1\"\r\n\tb=\"2\"\r\n/>", {{"a", "1"}, {"b", "2"}}},
        {"<e noequals/>", {}},
        {"<e dup=\"1\" dup=\"2\"/>", {{"dup", "1"}, {"dup", "2"}}},
    };
    for (const Case& c : cases) {
        XmlDocument document = XmlDocument::Parse(kDeclaration + "<root>" + c.tag + "</root>");
        XmlNode* e = document.Root()->Child(0);
        ASSERT_NE(e, nullptr) << c.tag;
        EXPECT_EQ(e->Name(), "e") << c.tag;
        // This has to stop the test on a mismatch, because the loop below indexes the attributes
        // by the expected count.
        ASSERT_EQ(e->AttributeCount(), static_cast<int>(c.attributes.size())) << c.tag;
        for (size_t i = 0; i < c.attributes.size(); ++i) {
            EXPECT_EQ(e->Attribute(static_cast<int>(i))->Name(), c.attributes[i].first) << c.tag;
            EXPECT_EQ(e->Attribute(static_cast<int>(i))->Text(), c.attributes[i].second) << c.tag;
        }
    }
}

TEST(XmlRead, TextRunsAreTrimmedAndPositioned) {
    XmlDocument document = XmlDocument::Parse(kDeclaration + "<r> \t\r\n one two \n<a/>\n\n<b/>  three\t</r>");
    XmlNode* r = document.Root();
    // The run between a and b is only whitespace and leaves no entry, hence two texts and not
    // three.
    ASSERT_EQ(r->texts.size(), 2u);
    EXPECT_EQ(r->texts[0].text, "one two");
    EXPECT_EQ(r->texts[0].position, 0);
    EXPECT_EQ(r->texts[1].text, "three");
    // A position is the number of child elements before the text: none for the first run, a and b
    // for this one.
    EXPECT_EQ(r->texts[1].position, 2);
    EXPECT_EQ(r->texts[0].owner, r);
}

TEST(XmlRead, CommentsBetweenChildrenAndAroundTheRoot) {
    const std::string file = kDeclaration + "\r\n<!--before-->\r\n<r>\r\n\t<a/>\r\n\t<b/>\r\n\t<!-- between b and c -->\r\n"
                                            "\t<c/>\r\n</r>\r\n<!--after-->\r\n";
    XmlDocument document = XmlDocument::Parse(file);
    XmlNode* r = document.Root();
    ASSERT_EQ(r->comments.size(), 1u);
    // Unlike text runs, comments keep their outer blanks.
    EXPECT_EQ(r->comments[0].text, " between b and c ");
    EXPECT_EQ(r->comments[0].position, 2);
    // Comments outside the root have no parent element, so the declaration holds them. Position 0
    // means before the root and 1 after it.
    const auto& top = document.Declaration().comments;
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].text, "before");
    EXPECT_EQ(top[0].position, 0);
    EXPECT_EQ(top[1].text, "after");
    EXPECT_EQ(top[1].position, 1);
    // The input already has the CRLF and tab layout that rendering produces, so equality also
    // shows that the stored positions put each comment back in its place.
    EXPECT_EQ(document.Render(), file);
}

TEST(XmlRead, MarkupInsideCommentsAndCDataIsNotRead) {
    XmlDocument document = XmlDocument::Parse(kDeclaration +
                                              "<r><!-- <x> </r> --><![CDATA[</r><y>]]><z/></r>");
    // Both the comment and the CDATA section contain an end tag for r. Were either read as markup,
    // r would close early and z would not be its child.
    XmlNode* r = document.Root();
    EXPECT_EQ(document.Status(), XmlReadStatus::Ok);
    ASSERT_EQ(r->ChildCount(), 1);
    EXPECT_EQ(r->Child(0)->Name(), "z");
    ASSERT_EQ(r->cdata.size(), 1u);
    EXPECT_EQ(r->cdata[0].text, "</r><y>");
}

TEST(XmlRead, RootIsTheLastTopLevelStartTagElseTheFirstEmptyTag) {
    struct Case {
        std::string markup;
        std::string rootName;
    };
    // An element with separate start and end tags wins over empty ones, whatever their order, and
    // the last such element is taken. With only empty tags the first is taken. Loose text,
    // processing instructions and a DOCTYPE are passed over and leave the status Ok.
    const Case cases[] = {
        {"<a></a><b></b>", "b"},
        {"<e1/><e2/>", "e1"},
        {"<e1/><a></a><e2/>", "a"},
        {"text only <!--c--> then <r/>", "r"},
        {"<?pi stuff?><r/>", "r"},
        {"<!DOCTYPE r><r><x/></r>", "r"},
    };
    for (const Case& c : cases) {
        XmlDocument document = XmlDocument::Parse(kDeclaration + c.markup);
        EXPECT_EQ(document.Root()->Name(), c.rootName) << c.markup;
        EXPECT_EQ(document.Status(), XmlReadStatus::Ok) << c.markup;
    }
}

TEST(XmlRead, FileWithoutDeclarationIsNoMarkupAndNeverSaved) {
    TempDir dir;
    const std::string path = dir.file("nodecl.xml");
    const std::string content = "<root>\r\n\t<ProcessController RaftSize=\"2.000000\"/>\r\n</root>\r\n";
    WriteFileBytes(path, content);
    XmlDocument document = XmlDocument::Open(path);
    EXPECT_EQ(document.Status(), XmlReadStatus::NoMarkup);
    // The elements are still read and usable, but the document gives up its file name.
    EXPECT_FALSE(document.HasFileName());
    XmlNode* element = document.Root()->FindChild("ProcessController");
    ASSERT_NE(element, nullptr);
    EXPECT_FLOAT_EQ(element->FindAttribute("RaftSize")->Float(), 2.0f);
    element->FindAttribute("RaftSize")->SetFloat(5);
    // The new value 5 lives only in memory: Save reports failure and the file keeps its old bytes.
    EXPECT_FALSE(document.Save());
    EXPECT_EQ(ReadFileBytes(path), content);
}

TEST(XmlRead, FileWithoutAnyElementIsNoMarkup) {
    const std::string inputs[] = {"", "just text", kDeclaration, kDeclaration + "\r\ntext after"};
    for (const std::string& input : inputs) {
        XmlDocument document = XmlDocument::Parse(input);
        EXPECT_EQ(document.Status(), XmlReadStatus::NoMarkup) << input;
        // With no element to choose, an empty element named root stands in, so callers get a
        // usable node even for empty input.
        EXPECT_EQ(document.Root()->Name(), "root") << input;
        EXPECT_FALSE(document.Root()->HasContent()) << input;
    }
}

// UTF-16 LE bytes of an ASCII or two-byte UTF-8 text, with the mark FF FE.
std::string ToUtf16Le(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned value = static_cast<unsigned char>(utf8[i]);
        // A lead byte of the form 110xxxxx takes the next byte with it: C3 A9 gives 3 shifted left
        // by 6, or 29 hexadecimal, which is E9. Longer sequences are not combined, so inputs must
        // stay below U+0800.
        if ((value & 0xE0) == 0xC0 && i + 1 < utf8.size())
            value = ((value & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
        // Little endian puts the low byte first, so an ASCII character is followed by a zero byte.
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>(value >> 8);
    }
    return out;
}

TEST(XmlRead, Utf16InputReadsLikeItsUtf8Form) {
    TempDir dir;
    const std::string utf8 = kDeclaration + "\r\n<root>\r\n\t<ProcessController RaftSize=\"1.330000\" "
                                            "Notes=\"caf\xC3\xA9 &amp; more\" ShellCount=\"3\"/>\r\n</root>\r\n";
    WriteFileBytes(dir.file("u8.xml"), utf8);
    WriteFileBytes(dir.file("u16.xml"), ToUtf16Le(utf8));
    XmlDocument plain = XmlDocument::Open(dir.file("u8.xml"));
    XmlDocument wide = XmlDocument::Open(dir.file("u16.xml"));
    EXPECT_EQ(wide.Status(), XmlReadStatus::Ok);
    // The UTF-16 mark comes back as the UTF-8 mark, held in front of the declaration text.
    EXPECT_EQ(wide.Declaration().text, "\xEF\xBB\xBF" + kDeclaration);
    EXPECT_EQ(wide.Render(), "\xEF\xBB\xBF" + plain.Render());
    XmlNode* element = wide.Root()->FindChild("ProcessController");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->FindAttribute("Notes")->Text(), "caf\xC3\xA9 & more");
    EXPECT_EQ(element->FindAttribute("ShellCount")->Int(), 3);
    ASSERT_TRUE(wide.Save());
    // Rendering includes the mark but saving leaves it out, and the file changes from UTF-16 to
    // UTF-8. A comparison of saved bytes with Render would therefore differ by three bytes here.
    EXPECT_EQ(ReadFileBytes(dir.file("u16.xml")), utf8);
}

TEST(XmlRead, UnbalancedInnerElementKeepsItsSiblingsAndParent) {
    // The tag of b reads as a start tag, but its first "/" outside quotes
    // makes it count as empty when end tags are matched, so no end tag is
    // left for b: x before it stays, p stays, reading goes on after p's end.
    XmlDocument document = XmlDocument::Parse(kDeclaration + "<root><p><x/><b / z><lost/></p><q/></root>");
    EXPECT_EQ(document.Status(), XmlReadStatus::Unbalanced);
    XmlNode* root = document.Root();
    EXPECT_EQ(root->Name(), "root");
    ASSERT_EQ(root->ChildCount(), 2);
    XmlNode* p = root->Child(0);
    EXPECT_EQ(p->Name(), "p");
    // Neither b nor lost is kept under p, and q below shows that they did not move up to root
    // either.
    ASSERT_EQ(p->ChildCount(), 1);
    EXPECT_EQ(p->Child(0)->Name(), "x");
    EXPECT_EQ(root->Child(1)->Name(), "q");
}

TEST(XmlRead, MissingEndTagLeavesTheOutermostElementOpen) {
    // End-tag names are not compared: b takes p's end tag, p takes root's,
    // and root is left without one.  It still becomes the root with all it
    // holds, and the document reports the imbalance.
    XmlDocument document = XmlDocument::Parse(kDeclaration + "<root><p><x/><b><y/></p><q/></root>");
    EXPECT_EQ(document.Status(), XmlReadStatus::Unbalanced);
    XmlNode* root = document.Root();
    EXPECT_EQ(root->Name(), "root");
    ASSERT_EQ(root->ChildCount(), 1);
    XmlNode* p = root->Child(0);
    // Since p runs on to the end tag written for root, q becomes its third child although the text
    // places it after p.
    ASSERT_EQ(p->ChildCount(), 3);
    EXPECT_EQ(p->Child(0)->Name(), "x");
    EXPECT_EQ(p->Child(1)->Name(), "b");
    EXPECT_EQ(p->Child(1)->Child(0)->Name(), "y");
    EXPECT_EQ(p->Child(2)->Name(), "q");
    // Unbalanced describes the input, not the tree: the tree built from it must still be
    // consistent.
    EXPECT_TRUE(document.IsIntact());
}

TEST(XmlRead, UnbalancedAfterACompleteRootKeepsThatRoot) {
    // By the usual rule the later start tag, bad, would become the root, but it is never closed. A
    // complete element is preferred, and an open one serves as root only when there is none, as in
    // the test above.
    XmlDocument document = XmlDocument::Parse(kDeclaration + "<good><a/></good><bad><b/>");
    EXPECT_EQ(document.Status(), XmlReadStatus::Unbalanced);
    EXPECT_EQ(document.Root()->Name(), "good");
    ASSERT_EQ(document.Root()->ChildCount(), 1);
}

TEST(XmlRead, TruncatedFilesKeepWhatTheyHold) {
    const std::string full = kDeclaration + "\r\n<root>\r\n\t<ProcessController RaftSize=\"1.330000\" ShellCount=\"2\"/>"
                                            "\r\n\t<other/>\r\n</root>\r\n";
    // Every cut of the file must read without fault; once the settings
    // element is complete it must be found.
    const size_t elementEnd = full.find("/>") + 2;
    // The range takes in the empty string and the uncut file, so cuts inside the declaration and
    // inside a tag are tried as well.
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        XmlDocument document = XmlDocument::Parse(full.substr(0, cut));
        ASSERT_NE(document.Root(), nullptr);
        if (cut >= elementEnd) {
            XmlNode* element = document.Root()->FindChild("ProcessController");
            ASSERT_NE(element, nullptr) << cut;
            EXPECT_EQ(element->FindAttribute("ShellCount")->Int(), 2) << cut;
            // The last two bytes are the final CRLF. From size minus 2 on, the end tag of root is
            // complete and the status is Ok; any earlier cut leaves root open.
            EXPECT_EQ(document.Status(), cut >= full.size() - 2 ? XmlReadStatus::Ok : XmlReadStatus::Unbalanced)
                << cut;
        }
        // The result is ignored; the call only has to get through on a partial tree.
        document.Render();
    }
}

TEST(XmlRead, MalformedInputNeverFaults) {
    // Many of these begin with the end of a declaration that was never opened. The last one needs
    // an explicit length of 8, because its zero byte would otherwise end the string early.
    const std::string inputs[] = {
        "<?", "?>", "?><", "?><<<<", "?><a", "?><a ", "?><a b=\"", "?><a b=\">", "?></", "?></a",
        "?><!--", "?><!-- x", "?><!---->", "?><!-->", "?><![CDATA[", "?><![CDATA[x]]", "?><a><![CDATA[",
        "?><a></b></c></d>", "?></a></b><c>", "?><a/><b", "?><a \"/><b>\"</a>", "?><>", "?></>", "?><a/></a>",
        "?><a>&#", "?><a v=\"&#x\"/>", "?><a><b><c><d>", "?><\"\"\">", std::string("?><a\0b/>", 8),
    };
    // Status is not checked, since only the common guarantees matter here: a root exists, the tree
    // is consistent and rendering yields some text.
    for (const std::string& input : inputs) {
        XmlDocument document = XmlDocument::Parse(input);
        ASSERT_NE(document.Root(), nullptr) << input;
        EXPECT_TRUE(document.IsIntact()) << input;
        std::string rendered = document.Render();
        EXPECT_FALSE(rendered.empty()) << input;
    }
}

TEST(XmlRead, UnreadableFileGivesNewDocument) {
    TempDir dir;
    XmlDocument missing = XmlDocument::Open(dir.file("missing.xml"));
    // A missing file counts as Ok and keeps its name, unlike a file without a declaration. Status
    // alone therefore does not tell a caller that nothing was read.
    EXPECT_EQ(missing.Status(), XmlReadStatus::Ok);
    EXPECT_TRUE(missing.HasFileName());
    EXPECT_EQ(missing.Root()->Name(), "root");
    // A directory path cannot be read as a file, and gives the same empty root.
    XmlDocument folder = XmlDocument::Open(dir.path());
    EXPECT_EQ(folder.Root()->Name(), "root");
    EXPECT_FALSE(folder.Root()->HasContent());
}

}  // namespace
