#include "gcode/ParseFloat.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of the decimal number at the start of a text: optional sign,
// digits with an optional fraction, an optional exponent.
struct NumberSpan {
    std::size_t length = 0;      // 0 when no number starts there
    std::size_t mantissaEnd = 0; // offset where the exponent (if any) begins
};

NumberSpan ScanNumber(const char* text, std::size_t size) {
    NumberSpan span;
    std::size_t i = 0;
    if (i < size && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < size && IsDigit(text[i])) { ++i; ++digits; }
    if (i < size && text[i] == '.') {
        ++i;
        while (i < size && IsDigit(text[i])) { ++i; ++digits; }
    }
    if (digits == 0) return span;
    span.mantissaEnd = i;
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < size && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < size && IsDigit(text[j])) {
            while (j < size && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    span.length = i;
    return span;
}

// For a number beyond the range of a double: whether it is too large (rather
// than too small).  The value is 0.ddd times ten to the power of the digits
// before the point (leading zeros not counted), less the zeros just after the
// point when there are none before it, plus the exponent.
bool IsTooLarge(const char* mantissa, std::size_t mantissaLength, const char* exponent, std::size_t exponentLength) {
    long magnitude = 0;
    bool significant = false;
    std::size_t i = 0;
    for (; i < mantissaLength && mantissa[i] != '.'; ++i) {
        if (mantissa[i] != '0') significant = true;
        if (significant) ++magnitude;
    }
    if (!significant) {
        for (++i; i < mantissaLength && mantissa[i] == '0'; ++i) --magnitude;
        if (i >= mantissaLength) return false;
    }
    long exponentValue = 0;
    bool negativeExponent = false;
    for (std::size_t j = 1; j < exponentLength; ++j) {
        if (exponent[j] == '-') negativeExponent = true;
        if (IsDigit(exponent[j]) && exponentValue < 1000000) exponentValue = exponentValue * 10 + (exponent[j] - '0');
    }
    return magnitude + (negativeExponent ? -exponentValue : exponentValue) > 0;
}

float ToFloat(double value) {
    if (std::isinf(value) || std::fabs(value) <= FLT_MAX) return static_cast<float>(value);
    // Rounds to the largest float unless beyond half a unit above it.
    const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    float sign = value < 0 ? -1.0f : 1.0f;
    if (std::fabs(value) >= limit) return sign * std::numeric_limits<float>::infinity();
    return sign * FLT_MAX;
}

}  // namespace

float ParseFloat(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    const char* first = text.data() + start;
    NumberSpan span = ScanNumber(first, text.size() - start);
    if (span.length == 0) return -1.0f;
    bool negative = *first == '-';
    std::size_t signLength = (*first == '+' || *first == '-') ? 1 : 0;
    const char* digits = first + signLength;
    double value = 0;
    std::from_chars_result result = std::from_chars(digits, first + span.length, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here: overflow reads as infinity,
        // underflow as zero.
        bool large = IsTooLarge(digits, span.mantissaEnd - signLength, first + span.mantissaEnd,
                                span.length - span.mantissaEnd);
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return ToFloat(negative ? -value : value);
}
