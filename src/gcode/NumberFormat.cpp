#include "gcode/NumberFormat.h"

#include <cstdio>
#include <cstring>

std::string FormatNumber(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    std::string result(text);
    // The C library writes at least two exponent digits; the program's form has three.
    std::string::size_type e = result.find('e');
    if (e == std::string::npos || e + 2 >= result.size()) return result;
    std::string digits = result.substr(e + 2);
    while (digits.size() < 3) digits.insert(0, "0");
    return result.substr(0, e + 2) + digits;
}
