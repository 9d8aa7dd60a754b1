#include "xml/XmlAttribute.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "xml/XmlEscape.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipSpace(const std::string& text, size_t i) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    return i;
}

size_t SkipDigits(const std::string& text, size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

// Decimal integer at the start of the text; values beyond the int range are
// held at its ends.
int ReadDecimalInt(const std::string& text) {
    size_t i = SkipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) magnitude = limit;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// End of the decimal floating-point number (digits, optional fraction,
// optional exponent) that begins at `start`, or `start` when none does.
size_t DecimalNumberEnd(const std::string& text, size_t start) {
    size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t integerEnd = SkipDigits(text, i);
    bool hasDigits = integerEnd > i;
    i = integerEnd;
    if (i < text.size() && text[i] == '.') {
        size_t fractionEnd = SkipDigits(text, i + 1);
        hasDigits = hasDigits || fractionEnd > i + 1;
        i = fractionEnd;
    }
    if (!hasDigits) return start;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        size_t exponentEnd = SkipDigits(text, j);
        if (exponentEnd > j) i = exponentEnd;
    }
    return i;
}

// Decimal floating-point number at the start of the text, independent of
// the locale; 0 when none.
double ReadDecimalDouble(const std::string& text) {
    size_t start = SkipSpace(text, 0);
    size_t i = DecimalNumberEnd(text, start);
    if (i == start) return 0;
    const char* first = text.data() + start;
    if (*first == '+') ++first;  // from_chars takes no plus sign
    double value = 0;
    auto result = std::from_chars(first, text.data() + i, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: keep the sign, saturate.
        bool negative = *first == '-';
        size_t e = text.find_first_of("eE", start);
        bool tiny = e < i && text.find('-', e) < i;
        value = tiny ? 0.0 : HUGE_VAL;
        if (negative) value = -value;
    }
    return value;
}

// Whether the text holds one number that ends where `numberEnd` says, with
// nothing but white space after it.
bool OnlySpaceAfter(const std::string& text, size_t numberEnd) { return SkipSpace(text, numberEnd) == text.size(); }

std::optional<float> ReadWholeFloat(const std::string& text) {
    size_t start = SkipSpace(text, 0);
    size_t end = DecimalNumberEnd(text, start);
    if (end == start || !OnlySpaceAfter(text, end)) return std::nullopt;
    double value = ReadDecimalDouble(text);
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
}

std::optional<int> ReadWholeInt(const std::string& text) {
    size_t i = SkipSpace(text, 0);
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digitsEnd = SkipDigits(text, i);
    if (digitsEnd == i || !OnlySpaceAfter(text, digitsEnd)) return std::nullopt;
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < digitsEnd; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace

XmlAttribute::XmlAttribute(XmlNode* owner, std::string storedName, std::string storedValue)
    : owner(owner), storedName(std::move(storedName)), storedValue(std::move(storedValue)) {}

std::string XmlAttribute::Name() const { return XmlUnescape(storedName); }
std::string XmlAttribute::Text() const { return XmlUnescape(storedValue); }
int XmlAttribute::Int() const { return ReadDecimalInt(Text()); }
float XmlAttribute::Float() const { return static_cast<float>(ReadDecimalDouble(Text())); }
std::optional<float> XmlAttribute::StrictFloat() const { return ReadWholeFloat(Text()); }
std::optional<int> XmlAttribute::StrictInt() const { return ReadWholeInt(Text()); }

void XmlAttribute::SetText(const std::string& text) { storedValue = XmlEscape(text); }

void XmlAttribute::SetInt(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%i", value);
    storedValue = buffer;
}

void XmlAttribute::SetFloat(float value) {
    // Fixed notation with six decimals, as "%f" gives it in the C locale.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                std::chars_format::fixed, 6);
    storedValue.assign(buffer, result.ptr);
}
