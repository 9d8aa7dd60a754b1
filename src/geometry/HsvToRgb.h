#pragma once

// A display colour as red, green and blue in 0..1.
struct RgbColor {
    float r = 0;
    float g = 0;
    float b = 0;
};

// Hue, saturation and value in 0..1 to RGB.  Hues of 1 and above are not
// wrapped: they fall into the last sector (the selection highlight raises a
// hue by 0.5 and relies on that).  s = 0 or h = -1 give grey.
RgbColor HsvToRgb(float h, float s, float v);
void HsvToRgb(float h, float s, float v, float& r, float& g, float& b);
