/*
 * Turns numbers into text with std::to_chars, which ignores the locale, so the point is never a
 * comma. FormatNumber is the base form; the other two use fixed decimals, trim them, and hand it
 * the values they do not write themselves.
 */
#include "gcode/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// The C library writes at least two exponent digits; the program's form has
// three.
std::string WithThreeExponentDigits(const char* first, const char* last) {
    std::string result(first, last);
    std::string::size_type e = result.find('e');
    if (e == std::string::npos || e + 2 >= result.size()) return result;
    // Counts the digits after the sign: 1e-05 has two, so one zero goes in and gives 1e-005.
    std::string::size_type digits = result.size() - (e + 2);
    if (digits < 3) result.insert(e + 2, 3 - digits, '0');
    return result;
}

}  // namespace

std::string FormatNumber(float value) {
    char text[64];
    // Six significant digits, as printf's "%.6g" writes them.
    std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return WithThreeExponentDigits(text, result.ptr);
}

std::string FormatExtrusion(double value) {
    // The largest double takes 309 digits, and with sign, point and five decimals 316 characters.
    char text[400];
    std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 5);
    if (result.ec != std::errc()) return FormatNumber(static_cast<float>(value));
    std::string written(text, result.ptr);
    if (written.find('.') != std::string::npos) {
        written.erase(written.find_last_not_of('0') + 1);
        if (written.back() == '.') written.pop_back();
    }
    // A tiny negative such as -0.000001 rounds to -0.00000 and is trimmed to "-0".
    if (written == "-0") written = "0";
    return written;
}

std::string FormatGCodeNumber(float value) {
    float magnitude = std::fabs(value);
    if (!std::isfinite(value) || magnitude == 0 || (magnitude >= 0.0001f && magnitude < 1000000))
        return FormatNumber(value);
    // Below 0.0001, fifteen decimals: what is smaller is 0 to any machine.
    int decimals = magnitude < 1 ? 15 : 0;
    char text[64];
    std::to_chars_result result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string written(text, result.ptr);
    // Whole numbers must not be trimmed: 1500000 would become 15.
    if (decimals > 0) {
        written.erase(written.find_last_not_of('0') + 1);
        if (written.back() == '.') written.pop_back();
    }
    if (written == "-0") written = "0";
    return written;
}
