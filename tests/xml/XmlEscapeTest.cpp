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
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        // A reference a read would refuse is kept as plain text.
        {"&#xD800; &#0; &#x110000;", "&amp;#xD800; &amp;#0; &amp;#x110000;"},
        // Bytes that are not UTF-8 become U+FFFD.
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xC3", "\xEF\xBF\xBD"},                       // cut short
        {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},     // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // beyond U+10FFFF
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
        {"&#65536;x", "\xF0\x90\x80\x80x"},     // four-byte UTF-8: no wrap at 16 bits
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        {"&#9;&#10;&#13;", "\t\n\r"},
        {"&#65 rest", "Arest"},                 // the byte ending the digits is dropped
        {"&#65", "A"},                          // digits running to the end
        {"&#000000000065;", "A"},               // more than ten digits, all taken
        // References to characters a document may not hold stay as written.
        {"&#0;after", "&#0;after"},
        {"&#1;", "&#1;"},
        {"&#xD800;&#xDFFF;", "&#xD800;&#xDFFF;"},
        {"&#55296;", "&#55296;"},
        {"&#xFFFE;&#xFFFF;", "&#xFFFE;&#xFFFF;"},
        {"&#x110000;", "&#x110000;"},
        {"&#99999999999999999999;", "&#99999999999999999999;"},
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
    const std::string texts[] = {"", "<tag attr=\"v\">", "a & b 'c'", "&lt; stays literal", "\n\t",
                                 "&#xD800; &#0; stay as text"};
    for (const std::string& text : texts) EXPECT_EQ(XmlUnescape(XmlEscape(text)), text) << text;
}

}  // namespace
