/*
 * Converts a hue, saturation and value to RGB by splitting the hue circle into six sectors.
 */
#include "geometry/HsvToRgb.h"

#include <cmath>

RgbColor HsvToRgb(float h, float s, float v) {
    if (s == 0 || h == -1) return {v, v, v};
    float h6 = h * 6;
    // Kept as a float: a huge hue must not overflow an integer conversion.
    float sector = std::floor(h6);
    // The position within the sector. Hue 0.5 at full s and v gives sector 3 and f = 0, hence (0,
    // 1, 1).
    float f = h6 - sector;
    float p = v * (1 - s);
    float q = v * (1 - s * f);
    float t = v * (1 - s * (1 - f));
    if (sector == 0) return {v, t, p};
    if (sector == 1) return {q, v, p};
    if (sector == 2) return {p, v, t};
    if (sector == 3) return {p, q, v};
    if (sector == 4) return {t, p, v};
    return {v, p, q};
}

void HsvToRgb(float h, float s, float v, float& r, float& g, float& b) {
    RgbColor colour = HsvToRgb(h, s, v);
    r = colour.r;
    g = colour.g;
    b = colour.b;
}
