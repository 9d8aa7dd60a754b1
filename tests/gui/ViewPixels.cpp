/*
 * Turns what is drawn into RGB arrays that tests can count and compare. OpenGL's picture comes
 * from the back buffer and the widgets from the X server; ReadWindowWithView lays the first over
 * the second. The arrays share one layout, three bytes a pixel, unpadded, top row first.
 */
#include "ViewPixels.h"

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>

#include "app/ModelViewController.h"

Pixels ReadView(ModelViewController& view) {
    view.make_current();
    view.draw();
    glFinish();
    Pixels pixels{view.w(), view.h(), std::vector<uint8_t>(static_cast<size_t>(view.w()) * view.h() * 3)};
    std::vector<uint8_t> bottomUp(pixels.rgb.size());
    // The default alignment of 4 would pad rows: at width 701 a row is 2103 bytes, but OpenGL
    // would write 2104.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, view.w(), view.h(), GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    size_t row = static_cast<size_t>(view.w()) * 3;
    // OpenGL gives the bottom row first, so row 0 here comes from row h - 1.
    for (int y = 0; y < view.h(); ++y)
        std::copy_n(bottomUp.begin() + static_cast<long>((view.h() - 1 - y) * row), row,
                    pixels.rgb.begin() + static_cast<long>(y * row));
    return pixels;
}

int CountNear(const Pixels& pixels, const RgbColor& colour, int tolerance) {
    int count = 0;
    for (size_t i = 0; i + 2 < pixels.rgb.size(); i += 3) {
        int r = pixels.rgb[i], g = pixels.rgb[i + 1], b = pixels.rgb[i + 2];
        // The cast truncates: a channel of 0.5 is compared as 127.
        if (std::abs(r - static_cast<int>(colour.r * 255)) <= tolerance &&
            std::abs(g - static_cast<int>(colour.g * 255)) <= tolerance &&
            std::abs(b - static_cast<int>(colour.b * 255)) <= tolerance)
            ++count;
    }
    return count;
}

int CountNear(const Pixels& pixels, uint8_t r, uint8_t g, uint8_t b, int tolerance) {
    int count = 0;
    for (size_t i = 0; i + 2 < pixels.rgb.size(); i += 3)
        if (std::abs(pixels.rgb[i] - r) <= tolerance && std::abs(pixels.rgb[i + 1] - g) <= tolerance &&
            std::abs(pixels.rgb[i + 2] - b) <= tolerance)
            ++count;
    return count;
}

int CountDifferent(const Pixels& a, const Pixels& b) {
    int count = 0;
    // Pixels beyond the end of the shorter picture are not counted.
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
        if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ++count;
    return count;
}

Pixels ReadScreen(Fl_Window& window, int x, int y, int w, int h) {
    window.make_current();
    uchar* screen = fl_read_image(nullptr, x, y, w, h);
    if (!screen) return {};
    Pixels pixels{w, h, std::vector<uint8_t>(screen, screen + static_cast<size_t>(w) * h * 3)};
    delete[] screen;
    return pixels;
}

Pixels ReadWindowWithView(Fl_Window& window, ModelViewController& view) {
    Pixels picture = ReadView(view);
    Pixels whole = ReadScreen(window, 0, 0, window.w(), window.h());
    if (whole.rgb.empty()) return whole;
    size_t row = static_cast<size_t>(picture.width) * 3;
    // The view must lie inside the window, as nothing here clips. In a window 1000 wide, a view at
    // (10, 20) starts at byte (20 * 1000 + 10) * 3 = 60030.
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.rgb.begin() + static_cast<long>(y * row), row,
                    whole.rgb.begin() + static_cast<long>(((y + view.y()) * whole.width + view.x()) * 3));
    return whole;
}
