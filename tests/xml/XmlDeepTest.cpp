#include <gtest/gtest.h>

#include <algorithm>

#include "support/TempDir.h"
#include "xml/XmlDocument.h"

namespace {

const std::string kDeclaration = "<?xml?>";

std::string Nested(int depth, bool closed) {
    std::string text = kDeclaration;
    for (int i = 0; i < depth; ++i) text += "<n>";
    text += "<leaf/>";
    if (closed)
        for (int i = 0; i < depth; ++i) text += "</n>";
    return text;
}

int DepthOfLeaf(const XmlNode* node) {
    int depth = 0;
    while (node->ChildCount() > 0) {
        node = node->Child(0);
        ++depth;
    }
    return depth;
}

TEST(XmlDeep, HundredThousandLevelsAreRefusedWithoutFault) {
    const int depth = 100000;
    XmlDocument document = XmlDocument::Parse(Nested(depth, true));
    EXPECT_EQ(document.Status(), XmlReadStatus::Damaged);
    EXPECT_EQ(document.ReadError().line, 1u);
    EXPECT_EQ(document.ReadError().reason, "nested too deeply (more than 256 levels)");
    EXPECT_EQ(document.Root()->Name(), "root");
    EXPECT_FALSE(document.Root()->HasContent());
    EXPECT_TRUE(document.IsIntact());
}

TEST(XmlDeep, NestingUpToTheLimitReadsAndOneMoreLevelIsRefused) {
    const int limit = XmlDocument::kMaxNestingDepth;
    struct Case {
        int levels;  // elements on the path from the root to the deepest one
        XmlReadStatus status;
    };
    const Case cases[] = {{limit, XmlReadStatus::Ok}, {limit + 1, XmlReadStatus::Damaged}};
    for (const Case& c : cases) {
        // Nested() puts an empty leaf below `depth` start tags.
        XmlDocument document = XmlDocument::Parse(Nested(c.levels - 1, true));
        EXPECT_EQ(document.Status(), c.status) << c.levels;
        if (c.status == XmlReadStatus::Ok) {
            EXPECT_EQ(DepthOfLeaf(document.Root()), limit - 1);
        }
    }
}

TEST(XmlDeep, TooDeepFileNamesItsFileAndLineAndIsNeverSavedOver) {
    TempDir dir;
    const std::string path = dir.file("deep.xml");
    std::string text = kDeclaration + "\n<root>\n";
    for (int i = 0; i < 300; ++i) text += "<n>\n";
    for (int i = 0; i < 300; ++i) text += "</n>";
    text += "</root>\n";
    WriteFileBytes(path, text);
    XmlDocument document = XmlDocument::Open(path);
    EXPECT_EQ(document.Status(), XmlReadStatus::Damaged);
    // Line 2 holds the root; the 256th level is on line 257, the first one
    // beyond the limit on line 258.
    EXPECT_EQ(document.ReadError().Message(), path + ", line 258: nested too deeply (more than 256 levels)");
    EXPECT_FALSE(document.HasFileName());
    EXPECT_FALSE(document.Save());
    EXPECT_EQ(ReadFileBytes(path), text);
}

TEST(XmlDeep, HundredThousandOpenLevelsAreUnbalanced) {
    const int depth = 100000;
    XmlDocument document = XmlDocument::Parse(Nested(depth, false));
    EXPECT_EQ(document.Status(), XmlReadStatus::Unbalanced);
    XmlNode* root = document.Root();
    EXPECT_EQ(root->Name(), "n");
    // The outermost element becomes the root; the next one has no end tag
    // either, which ends the root's content.
    EXPECT_EQ(root->ChildCount(), 0);
}

// Size Render gives a root holding a chain of `depth` elements "n":
// declaration line, root tags, then each level's indentation (at most
// kMaxNestingDepth tabs) and tags.
size_t RenderedChainSize(int depth) {
    auto indent = [](size_t level) { return std::min(level, static_cast<size_t>(XmlDocument::kMaxNestingDepth)); };
    size_t size = XmlDeclaration::Standard().size() + 2 + 8 + 9;
    for (size_t level = 1; level < static_cast<size_t>(depth); ++level) size += indent(level) * 2 + 5 + 6;
    return size + indent(depth) + 6;
}

TEST(XmlDeep, DeepTreeBuiltInMemoryWritesEveryLevel) {
    // Deep enough to exhaust a small call stack if the writer recursed;
    // deeper than a read accepts, so it is rendered but never saved.
    const int depth = 3000;
    TempDir dir;
    XmlDocument document(dir.file("deep.xml"));
    XmlNode* node = document.Root();
    for (int i = 0; i < depth; ++i) node = node->AddChild("n");
    std::string written = document.Render();
    EXPECT_EQ(written.size(), RenderedChainSize(depth));
    EXPECT_EQ(written.substr(written.size() - 9), "</root>\r\n");
    const std::string deepestLine = std::string(XmlDocument::kMaxNestingDepth, '\t') + "<n/>\r\n";
    EXPECT_NE(written.find("\n" + deepestLine), std::string::npos);
    EXPECT_EQ(XmlDocument::Parse(written).Status(), XmlReadStatus::Damaged);
    EXPECT_FALSE(document.Save());
    EXPECT_TRUE(ReadFileBytes(document.FileName()).empty());
}

TEST(XmlDeep, TreeAtTheLimitSavesAndReadsBack) {
    TempDir dir;
    XmlDocument document(dir.file("limit.xml"));
    XmlNode* node = document.Root();
    for (int i = 1; i < XmlDocument::kMaxNestingDepth; ++i) node = node->AddChild("n");
    ASSERT_TRUE(document.Save());
    XmlDocument again = XmlDocument::Open(document.FileName());
    EXPECT_EQ(again.Status(), XmlReadStatus::Ok);
    EXPECT_EQ(DepthOfLeaf(again.Root()), XmlDocument::kMaxNestingDepth - 1);
    EXPECT_EQ(again.Render(), document.Render());
}

TEST(XmlDeep, RenderedSizeGrowsInProportionToTheTree) {
    // Without a bound on the indentation this tree would render to some
    // 400 MB; with it, to under 11 MB.
    const int depth = 20000;
    XmlDocument document;
    XmlNode* node = document.Root();
    for (int i = 0; i < depth; ++i) node = node->AddChild("n");
    EXPECT_EQ(document.Render().size(), RenderedChainSize(depth));
    EXPECT_LT(RenderedChainSize(depth), static_cast<size_t>(depth) * (2 * XmlDocument::kMaxNestingDepth + 12));
}

TEST(XmlDeep, WideDocumentReadsEveryElement) {
    const int count = 200000;
    std::string text = kDeclaration + "<root>";
    for (int i = 0; i < count; ++i) text += "<row m=\"" + std::to_string(i) + "\"/><g><x/></g>";
    text += "</root>";
    XmlDocument document = XmlDocument::Parse(text);
    EXPECT_EQ(document.Status(), XmlReadStatus::Ok);
    ASSERT_EQ(document.Root()->ChildCount(), 2 * count);
    EXPECT_EQ(document.Root()->Child(2 * (count - 1))->FindAttribute("m")->Int(), count - 1);
    EXPECT_EQ(document.Root()->Child(2 * count - 1)->ChildCount(), 1);
}

TEST(XmlDeep, ManyUnclosedQuotesReadWithoutFault) {
    std::string text = kDeclaration + "<root>";
    for (int i = 0; i < 50000; ++i) text += "<a \">";
    text += "</root>";
    XmlDocument document = XmlDocument::Parse(text);
    EXPECT_NE(document.Root(), nullptr);
    EXPECT_FALSE(document.Render().empty());
}

}  // namespace
