/*
 * Tests editing an XML tree in memory: finding and adding children and attributes, and turning
 * stored text into strings and numbers. Nodes and attributes hold the escaped form that goes into
 * the output. Setters escape what the caller gives, and Name, Text and the number readers start
 * from the stored form and undo the escaping. The number tests share one pattern: a new document,
 * whose Root is usable at once, gets one attribute that is rewritten for each table row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "xml/XmlDocument.h"

namespace {

TEST(XmlNode, FindOrAddChildReturnsTheFirstAndAddChildAlwaysAppends) {
    XmlDocument document = XmlDocument::Parse("<?xml?><r><dup n=\"1\"/><other/><dup n=\"2\"/></r>");
    XmlNode* root = document.Root();
    XmlNode* found = root->FindOrAddChild("dup");
    EXPECT_EQ(found, root->Child(0));
    // The value 1 identifies the first dup, and the count still being 3 shows that a successful
    // lookup adds nothing.
    EXPECT_EQ(found->FindAttribute("n")->Int(), 1);
    EXPECT_EQ(root->ChildCount(), 3);

    XmlNode* added = root->AddChild("dup");
    EXPECT_EQ(root->ChildCount(), 4);
    EXPECT_EQ(root->Child(3), added);
    EXPECT_EQ(added->Parent(), root);
    // Three children are now called dup, at 0, 2 and 3, and the lookup still settles on the
    // earliest.
    EXPECT_EQ(root->FindOrAddChild("dup"), root->Child(0));

    XmlNode* fresh = root->FindOrAddChild("fresh");
    EXPECT_EQ(root->ChildCount(), 5);
    EXPECT_EQ(fresh->Name(), "fresh");
    // Indexes 0 to 4 are valid here. An index past the end or below zero gives null instead of
    // failing.
    EXPECT_EQ(root->Child(99), nullptr);
    EXPECT_EQ(root->Child(-1), nullptr);
}

TEST(XmlNode, NamesAreComparedExactly) {
    XmlDocument document = XmlDocument::Parse("<?xml?><r><Row/><row /></r>");
    XmlNode* root = document.Root();
    EXPECT_EQ(root->FindChild("row"), root->Child(1));
    EXPECT_EQ(root->FindChild("ROW"), nullptr);
    // Ro is a prefix of Row, so this rules out matching on part of a name.
    EXPECT_EQ(root->FindChild("Ro"), nullptr);
}

TEST(XmlNode, NamesGivenByTheCallerAreStoredEscaped) {
    XmlDocument document;
    XmlNode* child = document.Root()->AddChild("a'b");
    EXPECT_EQ(child->storedName, "a&apos;b");
    EXPECT_EQ(child->Name(), "a'b");
    // The lookup takes the plain name even though the stored one is escaped, so callers never have
    // to escape before searching.
    EXPECT_EQ(document.Root()->FindChild("a'b"), child);
    child->SetName("x&y");
    EXPECT_EQ(child->storedName, "x&amp;y");
    EXPECT_EQ(child->Name(), "x&y");
}

TEST(XmlNode, AttributesFindAddAndKeepTheirOrder) {
    XmlDocument document;
    XmlNode* e = document.Root()->AddChild("e");
    XmlAttribute* first = e->FindOrAddAttribute("k", "default <1>");
    EXPECT_EQ(first->storedValue, "default &lt;1&gt;");
    EXPECT_EQ(first->Text(), "default <1>");
    // The second argument counts only when the attribute has to be created, so an existing value
    // is not overwritten.
    EXPECT_EQ(e->FindOrAddAttribute("k", "other"), first);
    EXPECT_EQ(first->Text(), "default <1>");
    XmlAttribute* empty = e->FindOrAddAttribute("empty");
    EXPECT_EQ(empty->Text(), "");
    // AddAttribute does not look for an existing name. Now k stands at 0 and 2 with empty between
    // them, and lookup by name reaches only the first.
    XmlAttribute* duplicate = e->AddAttribute("k", "second");
    EXPECT_EQ(e->AttributeCount(), 3);
    EXPECT_EQ(e->FindAttribute("k"), first);
    EXPECT_EQ(e->Attribute(2), duplicate);
    EXPECT_EQ(duplicate->owner, e);
    // Attribute pointers stay valid as more are added.
    for (int i = 0; i < 100; ++i) e->AddAttribute("n" + std::to_string(i), "");
    // Reading through the old pointer after 100 additions fails if the attributes are moved when
    // their container grows.
    EXPECT_EQ(first->Text(), "default <1>");
    EXPECT_EQ(e->FindAttribute("missing"), nullptr);
}

TEST(XmlAttribute, SetTextEscapesAndTextRestores) {
    XmlDocument document;
    XmlAttribute* a = document.Root()->AddAttribute("v", "");
    a->SetText("<&\"'>");
    EXPECT_EQ(a->storedValue, "&lt;&amp;&quot;&apos;&gt;");
    EXPECT_EQ(a->Text(), "<&\"'>");
    // An ampersand that already begins a character reference is kept, not escaped again. So Text
    // does not return what was set: 65 is A and hexadecimal 42 is B.
    a->SetText("&#65;&#X42;");
    EXPECT_EQ(a->storedValue, "&#65;&#X42;");
    EXPECT_EQ(a->Text(), "AB");
    EXPECT_EQ(document.Render(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n<root v=\"&#65;&#X42;\"/>\r\n");
}

TEST(XmlAttribute, SetFloatWritesSixDecimals) {
    struct Case {
        float value;
        const char* text;
    };
    // The output is fixed-point with no exponent: 1e-7 rounds to zero at six decimals, and
    // 123456792 is a multiple of 8, so a float holds it exactly.
    const Case cases[] = {
        {1.7f, "1.700000"}, {190, "190.000000"}, {0.1f, "0.100000"}, {0, "0.000000"},
        {-2.5f, "-2.500000"}, {1.33f, "1.330000"}, {1e-7f, "0.000000"}, {123456792.0f, "123456792.000000"},
    };
    XmlDocument document;
    XmlAttribute* a = document.Root()->AddAttribute("v", "");
    for (const Case& c : cases) {
        a->SetFloat(c.value);
        EXPECT_EQ(a->storedValue, c.text) << c.value;
    }
    a->SetInt(-19200);
    EXPECT_EQ(a->storedValue, "-19200");
}

TEST(XmlAttribute, FloatReadsDecimalNumbersAndNarrows) {
    struct Case {
        const char* text;
        float value;
    };
    // Float skips leading whitespace and takes the longest decimal number it finds, ignoring the
    // rest. So 1e drops its unfinished exponent and gives 1, 0x10 stops at the x and gives 0, and
    // text with no number gives 0.
    const Case cases[] = {
        {"0.1", 0.1f}, {"  -2.5e2xyz", -250.0f}, {"+3.", 3.0f}, {".5", 0.5f}, {"1e", 1.0f},
        {"1.5e+1", 15.0f}, {"abc", 0.0f}, {"", 0.0f}, {"0x10", 0.0f}, {"inf", 0.0f}, {"-", 0.0f},
        {"\t\n7", 7.0f}, {"1,5", 1.0f},
    };
    XmlDocument document;
    XmlAttribute* a = document.Root()->AddAttribute("v", "");
    for (const Case& c : cases) {
        a->SetText(c.text);
        EXPECT_EQ(a->Float(), c.value) << c.text;
    }
    a->SetText("0.1");
    EXPECT_EQ(a->Float(), static_cast<float>(0.1));
    // Out-of-range values are not errors here: too large becomes infinity, too small becomes zero.
    // The comparison with 0 also accepts negative zero.
    a->SetText("1e999");
    EXPECT_TRUE(std::isinf(a->Float()));
    a->SetText("-1e-999");
    EXPECT_EQ(a->Float(), 0.0f);
}

TEST(XmlAttribute, IntReadsLeadingDecimalDigits) {
    struct Case {
        const char* text;
        int value;
    };
    // Reading stops at the first non-digit, so the 1.000000 that SetFloat writes reads back as 1.
    // Values beyond int are clamped to its limits. The minimum is spelled as a subtraction because
    // 2147483648 does not fit in an int literal.
    const Case cases[] = {
        {"19200", 19200}, {"  -42abc", -42}, {"+7", 7}, {"1.000000", 1}, {"0.000000", 0}, {"x1", 0},
        {"", 0}, {"-", 0}, {"99999999999999", 2147483647}, {"-99999999999999", -2147483647 - 1},
    };
    XmlDocument document;
    XmlAttribute* a = document.Root()->AddAttribute("v", "");
    for (const Case& c : cases) {
        a->SetText(c.text);
        EXPECT_EQ(a->Int(), c.value) << c.text;
    }
}

TEST(XmlAttribute, StrictNumbersTellUnreadableTextFromANumber) {
    struct Case {
        const char* text;
        std::optional<float> asFloat;
        std::optional<int> asInt;
    };
    // The strict readers need the whole text, apart from surrounding whitespace, to be one number.
    // Thus 1e, which Float reads as 1, is refused, and 1.000000 is a float but not an int.
    const Case cases[] = {
        {"0.4", 0.4f, std::nullopt},
        {"19200", 19200.0f, 19200},
        {" -7 ", -7.0f, -7},
        {"+3", 3.0f, 3},
        {"1.000000", 1.0f, std::nullopt},
        {".5", 0.5f, std::nullopt},
        {"-2.5e2", -250.0f, std::nullopt},
        {"0", 0.0f, 0},
        {"thick", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"  ", std::nullopt, std::nullopt},
        {"1.5mm", std::nullopt, std::nullopt},
        {"12 34", std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"1e39", std::nullopt, std::nullopt},           // beyond single precision
        {"1e999", std::nullopt, std::nullopt},
        {"2147483647", 2147483647.0f, 2147483647},
        {"-2147483648", -2147483648.0f, -2147483647 - 1},
        {"2147483648", 2147483648.0f, std::nullopt},    // beyond int
    };
    XmlDocument document;
    XmlAttribute* a = document.Root()->AddAttribute("v", "");
    for (const Case& c : cases) {
        a->SetText(c.text);
        // Comparing optionals tells an empty result from a zero, which the lenient readers cannot
        // do.
        EXPECT_EQ(a->StrictFloat(), c.asFloat) << c.text;
        EXPECT_EQ(a->StrictInt(), c.asInt) << c.text;
    }
    // Through references too: the text is what counts.
    a->storedValue = "&#49;&#46;&#53;";
    // The three references stand for 1, a dot and 5, so the reader has to unescape before it
    // parses.
    EXPECT_EQ(a->StrictFloat(), 1.5f);
}

}  // namespace
