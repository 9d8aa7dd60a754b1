#pragma once

#include <cstdint>
#include <vector>

#include "geometry/HsvToRgb.h"

class Fl_Window;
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
int CountNear(const Pixels& pixels, uint8_t r, uint8_t g, uint8_t b, int tolerance);
int CountDifferent(const Pixels& a, const Pixels& b);

// A part of a window as the X server shows it: its widgets, not the view's
// OpenGL picture. Empty when it cannot be read.
Pixels ReadScreen(Fl_Window& window, int x, int y, int w, int h);
// The whole window as a user sees it: the widgets from the X server, the view
// from OpenGL.
Pixels ReadWindowWithView(Fl_Window& window, ModelViewController& view);
