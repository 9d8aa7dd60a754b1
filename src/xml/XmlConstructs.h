#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The markup constructs of a text in reading order, each starting at a "<":
// the reader walks them, and every start tag knows its matching end tag, so
// that reading takes time in proportion to the text whatever the nesting.
enum class XmlConstructKind {
    Comment,       // "<!--" ... "-->"
    CData,         // "<![CDATA[" ... "]]>"
    EndTag,        // "</" ... ">"
    EmptyTag,      // a tag whose ">" directly follows "/"
    StartTag,      // any other tag
    Skipped,       // "<?...>" and "<!...>" other than comments and CDATA
    Unterminated,  // its end is missing: reading stops here
};

struct XmlConstruct {
    static constexpr size_t kNoMatch = static_cast<size_t>(-1);

    XmlConstructKind kind;
    size_t begin;  // index of its "<"
    size_t end;    // index just past its last byte
    size_t match;  // start tags: index of the matching end tag's construct, or kNoMatch
};

// Constructs of `text` from index `from` on.  The match of a start tag
// follows the extent rule: counting from the start tag, a tag raises the
// depth when the first "/" or ">" outside double quotes is ">", end tags
// lower it, and the end tag met at depth 1 is the match.
std::vector<XmlConstruct> ScanConstructs(const std::string& text, size_t from);
