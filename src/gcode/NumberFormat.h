#pragma once

#include <string>

// The program's standard number form for G-code and protocol lines: at most
// six significant digits, trailing zeros and point dropped (1500, 0.4,
// 12.3457); below 0.0001 and from 1000000 up the exponent form with a sign
// and three exponent digits (1e-005, 1e+006).
std::string FormatNumber(float value);

// The form of an E word: five decimals, trailing zeros and point dropped
// (1.5, 12.34567, 1234567.8), so that the difference of any two written
// values is within 0.00001 of the difference of the values themselves at
// any total.  Minus zero is written as 0.
std::string FormatExtrusion(double value);

// The standard form for a word of generated G-code, without the exponent
// form, which a firmware reads up to its "e" (5e-005 as 5): magnitudes
// below 0.0001 are written in plain decimals (0.00005), from 1000000 up as
// whole numbers.
std::string FormatGCodeNumber(float value);
