#include <gtest/gtest.h>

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

TEST(XmlDeep, HundredThousandLevelsReadAndFree) {
    const int depth = 100000;
    XmlDocument document = XmlDocument::Parse(Nested(depth, true));
    EXPECT_EQ(document.Status(), XmlReadStatus::Ok);
    EXPECT_EQ(DepthOfLeaf(document.Root()), depth);
    EXPECT_TRUE(document.IsIntact());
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

TEST(XmlDeep, DeepTreeBuiltInMemoryWritesEveryLevel) {
    // The written size grows with the square of the depth (one tab per
    // level), so the writer is checked at a depth that still writes quickly
    // yet would exhaust a small call stack if it recursed.
    const int depth = 3000;
    XmlDocument document;
    XmlNode* node = document.Root();
    for (int i = 0; i < depth; ++i) node = node->AddChild("n");
    std::string written = document.Render();
    XmlDocument again = XmlDocument::Parse(written);
    EXPECT_EQ(again.Status(), XmlReadStatus::Ok);
    EXPECT_EQ(DepthOfLeaf(again.Root()), depth);
    EXPECT_EQ(again.Render(), written);
    // Declaration line, root tags, then each level's indentation and tags.
    size_t expected = XmlDeclaration::Standard().size() + 2 + 8 + 9;
    for (size_t level = 1; level < static_cast<size_t>(depth); ++level) expected += (level + 5) + (level + 6);
    expected += depth + 6;
    EXPECT_EQ(written.size(), expected);
    EXPECT_EQ(written.substr(written.size() - 9), "</root>\r\n");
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
