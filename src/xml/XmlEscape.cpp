/*
 * Turns plain text into its stored form and back, each in one pass from left to right into a new
 * string. Both directions judge a numeric reference by ReadNumericReference and Allowed, so plain
 * "&#65;" is stored unchanged and reads back as "A".
 */
#include "xml/XmlEscape.h"

#include <cstring>

#include "xml/XmlCharacters.h"

namespace {

const char* const kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

bool IsForbiddenReference(const std::string& text, size_t at) {
    NumericReference reference = ReadNumericReference(text, at);
    return reference.found && !reference.Allowed();
}

}  // namespace

std::string XmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                // Stands for one byte only; the bytes after it are judged afresh, so a cut-off E2
                // 82 gives two replacement characters.
                out += kReplacementCharacter;
            } else {
                out.append(text, i, length);
                // The loop's own increment adds the last step.
                i += length - 1;
            }
            continue;
        }
        switch (c) {
        case '&':
            // A reference to a character a document may not hold would make
            // the file unreadable: it is kept as plain text instead.
            if (i + 1 < text.size() && text[i + 1] == '#' && !IsForbiddenReference(text, i))
                out += '&';
            else
                out += "&amp;";
            break;
        case '>': out += "&gt;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

struct NamedEntity {
    const char* reference;
    char character;
};

// No reference here is the start of another, so their order does not matter.
const NamedEntity kNamedEntities[] = {
    {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'},
};

}  // namespace

// Output is not scanned again: "&amp;lt;" becomes "&lt;" and stays so.
std::string XmlUnescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        NumericReference reference = ReadNumericReference(text, i);
        if (reference.Allowed()) {
            AppendUtf8(out, reference.code);
            i = reference.end;
            continue;
        }
        bool named = false;
        for (const NamedEntity& entity : kNamedEntities) {
            size_t length = std::strlen(entity.reference);
            if (text.compare(i, length, entity.reference) == 0) {
                out += entity.character;
                i += length;
                named = true;
                break;
            }
        }
        // Copies just the "&"; the following rounds copy the rest, so "&#0;" comes out unchanged.
        if (!named) out += text[i++];
    }
    return out;
}
