#include <gtest/gtest.h>

#include "xml/XmlEscape.h"

namespace {

struct EscapeCase {
    const char* plain;
    const char* stored;
};

TEST(XmlEscape, ReplacesMarkupCharactersAndKeepsNumericReferences) {
    const EscapeCase cases[] = {
        {"plain text 123", "plain text 123"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"Tom & Jerry", "Tom &amp; Jerry"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"it's", "it&apos;s"},
        {"&#65;", "&#65;"},
        {"&#x41; & &amp;", "&#x41; &amp; &amp;amp;"},
        {"&", "&amp;"},
        {"line\nbreak\ttab\r", "line\nbreak\ttab\r"},
    };
    for (const EscapeCase& c : cases) EXPECT_EQ(XmlEscape(c.plain), c.stored) << c.plain;
}

struct UnescapeCase {
    std::string stored;
    std::string plain;
};

TEST(XmlUnescape, DecodesNamedAndNumericReferences) {
    const UnescapeCase cases[] = {
        {"&amp;&quot;&apos;&lt;&gt;", "&\"'<>"},
        {"&#65;BC", "ABC"},
        {"&#x41;&#X42;&#x6a;", "ABj"},
        {"&#233;", "\xC3\xA9"},                 // two-byte UTF-8
        {"&#x20AC;", "\xE2\x82\xAC"},           // three-byte UTF-8
        {"&#65536;x", "x"},                     // 65536 wraps to 0, which gives nothing
        {"&#65601;", "A"},                      // 65536 + 65
        {"&#0;after", "after"},
        {"&#65 rest", "Arest"},                 // the byte ending the digits is dropped
        {"&#65", "A"},                          // digits running to the end
        {"&#000000000065;", "A"},               // more than ten digits, all taken
        {"&#99999999999999999999;", std::string("\xEF\xBF\xBF")},  // wraps at 16 bits
        {"&#;", "&#;"},                         // no digits: not a reference
        {"&#x;", "&#x;"},
        {"&#xg;", "&#xg;"},
        {"&unknown; &amp", "&unknown; &amp"},
        {"&", "&"},
        {"a&&amp;b", "a&&b"},
    };
    for (const UnescapeCase& c : cases) EXPECT_EQ(XmlUnescape(c.stored), c.plain) << c.stored;
}

TEST(XmlUnescape, InvertsEscapeForTextWithoutNumberSigns) {
    const std::string texts[] = {"", "<tag attr=\"v\">", "a & b 'c'", "&lt; stays literal", "\n\t"};
    for (const std::string& text : texts) EXPECT_EQ(XmlUnescape(XmlEscape(text)), text) << text;
}

}  // namespace
