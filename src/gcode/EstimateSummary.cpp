/*
 * Formats a print estimate as one line of text, built from left to right. When nothing was
 * extruded the line ends after the duration, since filament, layers and extents would say nothing.
 */
#include "gcode/EstimateSummary.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Tenths of a millimetre, ".0" dropped: 10, 0.2, 12.5.
std::string Millimetres(double value) {
    double tenths = std::round(value * 10) / 10;
    // A value such as -0.04 rounds to negative zero, which compares equal to 0 and is replaced by
    // a plain one.
    if (tenths == 0) tenths = 0;  // no "-0"
    std::string text = Printed("%.1f", tenths);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    return text;
}

std::string Extents(const PrintEstimate& e) {
    std::string text;
    const char* const names[] = {"X ", " Y ", " Z "};
    for (int axis = 0; axis < 3; ++axis)
        text += names[axis] + Millimetres(e.extentMin[axis]) + "\u2013" + Millimetres(e.extentMax[axis]);
    return text + " mm";
}

}  // namespace

// Rounds to whole seconds before choosing the form, so 59.6 reads "1 min 00 s" and not "60 s".
// From an hour on, half a minute is added to round to minutes: 7170 becomes 7200 and reads "2 h 00
// min". Negative values and NaN fail the comparison with 0 and give "0 s".
std::string DescribeDuration(double seconds) {
    // Beyond 30 000 years a dwell's number is no time a print takes.
    long long whole = seconds > 0 ? std::llround(std::fmin(seconds, 1e12)) : 0;
    char text[64];
    if (whole < 60)
        std::snprintf(text, sizeof text, "%lld s", whole);
    else if (whole < 3600)
        std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld h %02lld min", (whole + 30) / 3600, (whole + 30) / 60 % 60);
    return text;
}

std::string DescribeEstimate(const PrintEstimate& estimate) {
    std::string text = "estimate: " + DescribeDuration(estimate.seconds);
    if (!estimate.extrudes) return text + ", nothing extruded";
    // The length is held in millimetres: 4210 prints as "4.21 m".
    std::string metres = Printed("%.2f m", estimate.filament / 1000);
    if (estimate.weightKnown)
        text += ", " + metres + " of filament (" + Printed("%.1f g", estimate.grams) + ")";
    else
        text += ", " + metres + " of E (weight unknown: FilamentDiameter is 0)";
    text += ", " + std::to_string(estimate.layers) + (estimate.layers == 1 ? " layer, " : " layers, ");
    return text + Extents(estimate);
}
