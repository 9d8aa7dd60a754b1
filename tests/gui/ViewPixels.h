#pragma once

#include <cstdint>
#include <vector>

#include "geometry/HsvToRgb.h"

class ModelViewController;

// The 3D view's picture as OpenGL draws it.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom
};

// The view as it is drawn now, read from the back buffer before the swap.
Pixels ReadView(ModelViewController& view);
// Pixels within `tolerance` of the colour in every channel.
int CountNear(const Pixels& pixels, const RgbColor& colour, int tolerance);
int CountDifferent(const Pixels& a, const Pixels& b);
