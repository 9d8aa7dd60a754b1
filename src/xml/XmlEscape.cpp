#include "xml/XmlEscape.h"

#include <cstdint>
#include <cstring>

std::string XmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
        case '&':
            if (i + 1 < text.size() && text[i + 1] == '#')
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

void AppendUtf8(std::string& out, uint16_t value) {
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A numeric reference "&#digits" or "&#xdigits" starting at `at`: appends
// its character and returns the index just past it (the terminating byte
// included), or `at` when no reference begins there.  Every digit is taken;
// the value wraps at 16 bits however long the number is.
size_t DecodeNumericReference(const std::string& text, size_t at, std::string& out) {
    size_t i = at + 2;  // past "&#"
    bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const size_t firstDigit = i;
    uint16_t value = 0;
    for (int digit; i < text.size() && (digit = DigitValue(text[i], hex)) >= 0; ++i)
        value = static_cast<uint16_t>(value * (hex ? 16 : 10) + digit);
    if (i == firstDigit) return at;
    if (value != 0) AppendUtf8(out, value);
    return i < text.size() ? i + 1 : i;
}

struct NamedEntity {
    const char* reference;
    char character;
};

const NamedEntity kNamedEntities[] = {
    {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'},
};

}  // namespace

std::string XmlUnescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '#') {
            size_t next = DecodeNumericReference(text, i, out);
            if (next != i) {
                i = next;
                continue;
            }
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
        if (!named) out += text[i++];
    }
    return out;
}
