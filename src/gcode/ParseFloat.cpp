#include "gcode/ParseFloat.h"

#include <cctype>
#include <charconv>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest decimal number at text[start]: optional sign, digits
// with an optional fraction, an optional exponent.  0 when none starts there.
std::size_t NumberLength(const std::string& text, std::size_t start) {
    std::size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) { ++i; ++digits; }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) { ++i; ++digits; }
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i - start;
}

}  // namespace

float ParseFloat(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    std::size_t length = NumberLength(text, start);
    if (length == 0) return -1.0f;
    const char* first = text.data() + start;
    const char* last = first + length;
    bool negative = *first == '-';
    if (*first == '+' || *first == '-') ++first;
    double value = 0;
    std::from_chars(first, last, value);  // out-of-range values come back as they overflow
    return static_cast<float>(negative ? -value : value);
}
