/*
 * Steps layers in double by the shortest decimal that reads back as the given float.
 */
#include "slicer/LayerHeights.h"

#include <cstdio>
#include <cstdlib>

double AsWritten(float value) {
    char text[32];
    // Nine digits tell any two floats apart, so only NaN runs through the loop.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtof(text, nullptr) == value) return std::strtod(text, nullptr);
    }
    return value;
}

float LayerMiddle(float low, float thickness, int n) {
    return static_cast<float>(low + (n + 0.5) * AsWritten(thickness));
}

float LayerPrintHeight(float first, float thickness, int n) {
    return static_cast<float>(first + n * AsWritten(thickness));
}
