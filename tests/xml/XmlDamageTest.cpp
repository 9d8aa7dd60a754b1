#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/TempDir.h"
#include "xml/XmlDocument.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// A settings-like file whose third line holds `element` inside the root.
std::string FileWithLineThree(const std::string& element) {
    return kDeclaration + "\r\n<root>\r\n\t" + element + "\r\n</root>\r\n";
}

// Gives only the reason; the tests put the path or "XML text" and the line number in front. The
// reference is passed as the message shows it, which can be shorter than in the file: 40 nines are
// expected as "&#" and 22 nines, 24 characters in all, while the reference with 20 nines has 23
// and is shown whole.
std::string Forbidden(const std::string& reference) {
    return "character reference " + reference + " to a character XML does not allow";
}
const char* const kInvalidUtf8 = "not valid UTF-8";

struct DamagedCase {
    std::string element;
    std::string reason;
};

TEST(XmlDamage, FilesThatWouldSaveAsInvalidUtf8AreRefused) {
    const DamagedCase cases[] = {
        {"<e Notes=\"&#xD800;\"/>", Forbidden("&#xD800;")},           // lone surrogate
        {"<e Notes=\"x&#xdfff;y\"/>", Forbidden("&#xdfff;")},
        {"<e Notes=\"&#55296;\"/>", Forbidden("&#55296;")},           // U+D800 in decimal
        {"<e Notes=\"&#0;\"/>", Forbidden("&#0;")},
        {"<e Notes=\"&#1;\"/>", Forbidden("&#1;")},
        {"<e Notes=\"&#xFFFE;\"/>", Forbidden("&#xFFFE;")},
        {"<e Notes=\"&#xFFFF;\"/>", Forbidden("&#xFFFF;")},
        {"<e Notes=\"&#x110000;\"/>", Forbidden("&#x110000;")},
        {"<e Notes=\"&#99999999999999999999;\"/>", Forbidden("&#99999999999999999999;")},  // would wrap at 16 bits
        {"<e Notes=\"&#" + std::string(40, '9') + ";\"/>", Forbidden("&#" + std::string(22, '9'))},  // shown cut
        {"<e&#xD800;/>", Forbidden("&#xD800;")},                      // in a name
        {"<e>&#xD800;</e>", Forbidden("&#xD800;")},                   // in a text run
        {"<e Notes=\"caf\xE9\"/>", kInvalidUtf8},                   // Latin-1 byte
        {"<e Notes=\"\x80\"/>", kInvalidUtf8},                      // continuation byte alone
        {"<e Notes=\"\xC0\x80\"/>", kInvalidUtf8},                  // overlong zero
        {"<e Notes=\"\xED\xA0\x80\"/>", kInvalidUtf8},              // encoded surrogate
        {"<e Notes=\"\xF4\x90\x80\x80\"/>", kInvalidUtf8},          // beyond U+10FFFF
        {"<!-- \xFF -->", kInvalidUtf8},                            // comments are written back too
        {"<e Notes=\"\xE2\x82\"/>", kInvalidUtf8},                  // sequence cut short
        // Names that would be written into a tag that reads back otherwise.
        {"<>", "an element without a name"},
        {"<e><></e>", "an element without a name"},
        {"<<?a/>", "an element name that cannot start a tag: \"?a\""},
        {"<\"=\"\"/>", "an element without a name"},  // the quotes read as an attribute
        {"<n a\"=\"\"/>", "an attribute name that cannot be written back: \"a\"\""},
        {"<x\tc/=\"1\"/>", "an attribute name that cannot be written back: \"c/\""},
    };
    TempDir dir;
    const std::string path = dir.file("damaged.xml");
    for (const DamagedCase& c : cases) {
        const std::string text = FileWithLineThree(c.element);
        // Each case overwrites the same file, so the comparison that ends the loop body is with
        // this case's bytes, after both Open and Save have run.
        WriteFileBytes(path, text);
        XmlDocument document = XmlDocument::Open(path);
        EXPECT_EQ(document.Status(), XmlReadStatus::Damaged) << c.element;
        EXPECT_EQ(document.ReadError().Message(), path + ", line 3: " + c.reason) << c.element;
        EXPECT_EQ(document.Root()->Name(), "root") << c.element;
        // The file's own root is also called "root", so the name alone would not tell a partly
        // read tree from an empty one. This check shows that nothing read before the damage is
        // kept.
        EXPECT_FALSE(document.Root()->HasContent()) << c.element;
        EXPECT_FALSE(document.Save()) << c.element;
        EXPECT_EQ(ReadFileBytes(path), text) << c.element;
    }
}

struct AcceptedCase {
    std::string value;  // as the file holds it
    std::string text;   // what Text gives
};

// The values sit at the edges of what is allowed: U+D7FF and U+E000 enclose the surrogates, and
// U+FFFD comes just before the refused U+FFFE. References are decoded in one pass, so the
// ampersand that "&amp;" gives does not start a new reference with the "#xD800;" behind it.
TEST(XmlDamage, ReferencesToAllowedCharactersAndValidUtf8AreRead) {
    const AcceptedCase cases[] = {
        {"&#9;&#xA;&#13;", "\t\n\r"},
        {"&#xD7FF;", "\xED\x9F\xBF"},
        {"&#xE000;", "\xEE\x80\x80"},
        {"&#xFFFD;", "\xEF\xBF\xBD"},
        {"&#x10000;", "\xF0\x90\x80\x80"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#1114111;", "\xF4\x8F\xBF\xBF"},   // U+10FFFF
        {"&#; &#x;", "&#; &#x;"},             // no digits: no reference
        {"&amp;#xD800;", "&#xD800;"},         // an escaped ampersand
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
    };
    for (const AcceptedCase& c : cases) {
        XmlDocument document = XmlDocument::Parse(FileWithLineThree("<e v=\"" + c.value + "\"/>"));
        // Must end the test on failure: the next check follows Child(0) and the attribute pointer,
        // which a refused document with its empty root does not have.
        ASSERT_EQ(document.Status(), XmlReadStatus::Ok) << c.value;
        EXPECT_EQ(document.Root()->Child(0)->FindAttribute("v")->Text(), c.text) << c.value;
    }
    // Comments and CDATA sections hold no references.
    XmlDocument raw = XmlDocument::Parse(FileWithLineThree("<e><!--&#0;--><![CDATA[&#xD800;]]></e>"));
    EXPECT_EQ(raw.Status(), XmlReadStatus::Ok);
}

TEST(XmlDamage, TextSetByTheCallerAlwaysSavesIntoAReadableFile) {
    TempDir dir;
    const std::string path = dir.file("set.xml");
    // The literal is split because a hex escape takes in every hex digit after it, and "b" is one.
    const std::string given = "&#xD800; &#0; &#65; a\xFF" "b";
    XmlDocument document(path);
    document.Root()->AddAttribute("Notes", "")->SetText(given);
    ASSERT_TRUE(document.Save());
    XmlDocument again = XmlDocument::Open(path);
    ASSERT_EQ(again.Status(), XmlReadStatus::Ok) << again.ReadError().Message();
    // References a read would refuse are saved with their ampersand escaped and come back as plain
    // text. "&#65;" is saved as a reference and comes back as "A", and the byte FF becomes U+FFFD,
    // so the text read is not always the text set.
    EXPECT_EQ(again.Root()->FindAttribute("Notes")->Text(), "&#xD800; &#0; A a\xEF\xBF\xBD" "b");
}

// Writes the byte order mark FF FE and then each unit with its low byte first: 0xD800 becomes 00
// D8. Units are not checked for pairing, which lets the caller pass lone surrogates.
std::string ToUtf16Le(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t unit : text) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

TEST(XmlDamage, LoneSurrogatesInUtf16InputBecomeTheReplacementCharacter) {
    std::u16string text = u"<?xml?><r v=\"a";
    // A high surrogate followed by "b" and, below, a low one with no high one before it: both ways
    // of being unpaired. Unlike a reference to a surrogate, they do not make the document Damaged.
    text += static_cast<char16_t>(0xD800);
    text += u"b";
    text += static_cast<char16_t>(0xDC00);
    text += u"\"/>";
    XmlDocument document = XmlDocument::Parse(ToUtf16Le(text));
    ASSERT_EQ(document.Status(), XmlReadStatus::Ok);
    EXPECT_EQ(document.Root()->FindAttribute("v")->Text(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(XmlDamage, ParsedTextNamesNoFile) {
    XmlDocument document = XmlDocument::Parse("<?xml?>\n\n<r v=\"&#0;\"/>");
    EXPECT_EQ(document.ReadError().Message(), "XML text, line 3: " + Forbidden("&#0;"));
    EXPECT_FALSE(XmlDocument::Parse("<?xml?><r/>").ReadError().IsSet());
}

}  // namespace

namespace {

// A settings or project file that is a device, a pipe or a folder (often
// through a symbolic link) is refused at once, never read without end, and
// never saved over.
TEST(XmlDamage, FilesThatAreNotRegularAreRefusedWithoutReading) {
    TempDir dir;
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so an
    // Open that did not check the file type first would hang the test.
    ASSERT_EQ(::mkfifo(dir.file("pipe.xml").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.file("zero.xml").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.xml").c_str(), 0700), 0);
    const std::pair<const char*, const char*> cases[] = {{"pipe.xml", "a pipe (FIFO)"},
                                                         {"zero.xml", "a character device"},
                                                         {"folder.xml", "a folder"}};
    for (const auto& [name, kind] : cases) {
        XmlDocument document = XmlDocument::Open(dir.file(name));
        EXPECT_EQ(document.Status(), XmlReadStatus::Damaged) << name;
        EXPECT_EQ(document.ReadError().Message(), dir.file(name) + ", line 1: not a regular file but " + kind)
            << name;
        EXPECT_FALSE(document.Save()) << name;
    }
}

}  // namespace
