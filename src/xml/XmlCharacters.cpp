/*
 * Encodes code points as UTF-8, checks UTF-8 bytes and parses numeric character references, with
 * no state kept between calls. Utf8SequenceLength decodes and judges a single sequence, and
 * FindInvalidUtf8 steps through a text by the lengths it returns. ReadNumericReference only
 * parses; whether the value is allowed is a separate question for IsXmlCharacter, to be asked
 * before the code goes to AppendUtf8.
 */
#include "xml/XmlCharacters.h"

namespace {

// Fails IsXmlCharacter, so a value held here is never allowed.
constexpr uint32_t kBeyondUnicode = 0x110000;

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

bool IsXmlCharacter(uint32_t code) {
    if (code == 0x9 || code == 0xA || code == 0xD) return true;
    if (code >= 0x20 && code <= 0xD7FF) return true;
    if (code >= 0xE000 && code <= 0xFFFD) return true;
    return code >= 0x10000 && code <= 0x10FFFF;
}

// Does no range check of its own. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

size_t Utf8SequenceLength(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length;
    uint32_t code;
    // C0 and C1 could begin only overlong forms, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end when a sequence is cut
    // off there.
    if (text.size() - at < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if (!IsContinuation(byte(at + i))) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    // Indexed by length: E0 80 AF decodes to 0x2F, below 0x800, so it is refused as overlong.
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

size_t FindInvalidUtf8(const std::string& text, size_t from) {
    for (size_t i = from; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        size_t length = Utf8SequenceLength(text, i);
        if (length == 0) return i;
        i += length;
    }
    return std::string::npos;
}

NumericReference ReadNumericReference(const std::string& text, size_t at) {
    NumericReference reference;
    if (text.compare(at, 2, "&#") != 0) return reference;
    size_t i = at + 2;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const size_t firstDigit = i;
    uint32_t code = 0;
    for (int digit; i < text.size() && (digit = DigitValue(text[i], hex)) >= 0; ++i) {
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        // Held at each digit, so the next step still fits in 32 bits and a long run cannot wrap
        // round to an allowed value.
        if (code > kBeyondUnicode) code = kBeyondUnicode;
    }
    if (i == firstDigit) return reference;
    reference.found = true;
    reference.code = code;
    // For "&#65;" at 0 the digits stop at 4 and end is 5.
    reference.end = i < text.size() ? i + 1 : i;
    return reference;
}
