/*
 * Paints the tree's icons pixel by pixel and wraps them as FLTK images. Folder and Disc draw on a
 * Canvas that starts out transparent, and Image copies its pixels into the finished picture. The
 * public functions keep their picture in a static variable: it is drawn at the first call, later
 * calls return the same pointer, and callers must not delete it.
 */
#include "ui/TreePictures.h"

#include <FL/Fl_RGB_Image.H>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

// Pixels lie row by row from the top, four bytes each.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w * h) * 4, 0) {}
    void Set(int x, int y, Rgba c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        // On a canvas 20 wide, x = 3 and y = 2 give pixel 43, so byte 172.
        uint8_t* p = &pixels_[static_cast<size_t>(y * w_ + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    // The image keeps the pixels: the pictures live for the whole run.
    Fl_RGB_Image* Image() {
        // FLTK does not copy the array, and the canvas is gone once its picture is made, so the
        // image needs a copy of its own.
        auto* data = new uint8_t[pixels_.size()];
        std::copy(pixels_.begin(), pixels_.end(), data);
        auto* image = new Fl_RGB_Image(data, w_, h_, 4);
        // Makes the image the owner, which frees the array if it is ever deleted.
        image->alloc_array = 1;
        return image;
    }

private:
    int w_, h_;
    std::vector<uint8_t> pixels_;
};

const Rgba Outline{128, 80, 20, 255};
const Rgba Shadow{70, 40, 10, 255};

// Pale yellow, lighter at the top left, darker towards the bottom right.
Rgba Fill(int x, int y) {
    // At (1, 1) the shade is 36 and red is cut from 271 to 255; at (17, 13) it is -20 and red
    // becomes 215.
    int shade = 40 - (x + y) * 2;
    auto channel = [shade](int base) { return static_cast<uint8_t>(std::clamp(base + shade, 0, 255)); };
    return {channel(235), channel(220), channel(130), 255};
}

void Rectangle(Canvas& c, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            bool edge = x == x0 || x == x1 || y == y0 || y == y1;
            c.Set(x, y, edge ? Outline : Fill(x, y));
        }
}

void ShadowAlong(Canvas& c, int x0, int y0, int x1, int y1) {
    for (int y = y0 + 1; y <= y1 + 1; ++y) c.Set(x1 + 1, y, Shadow);
    for (int x = x0 + 1; x <= x1 + 1; ++x) c.Set(x, y1 + 1, Shadow);
}

Fl_RGB_Image* Folder(bool open) {
    Canvas c(20, 16);
    Rectangle(c, 1, 1, 8, 4);  // the tab
    // The body covers the tab's lower two rows, so it must be painted after it.
    Rectangle(c, 1, 3, 17, 13);
    ShadowAlong(c, 1, 3, 17, 13);
    if (open) {
        // The front flap, lowered and slanted.
        for (int y = 7; y <= 13; ++y) {
            // The bottom row 13 runs from 3 to 17. The top row 7 starts at 6 and would end at 20,
            // but is cut at 18 to stay on the canvas.
            int left = 1 + (13 - y) / 2 + 2, right = 17 + (13 - y) / 2;
            for (int x = left; x <= std::min(right, 18); ++x) {
                bool edge = y == 7 || y == 13 || x == left || x == std::min(right, 18);
                // The offset of 2 each way makes the flap 8 steps darker than the body behind it.
                c.Set(x, y, edge ? Outline : Fill(x + 2, y + 2));
            }
        }
    }
    return c.Image();
}

// A disc of the colour, lighter towards its edge, a white highlight at the
// upper left.
Fl_RGB_Image* Disc(uint8_t r, uint8_t g, uint8_t b) {
    Canvas c(13, 13);
    const double centre = 6, radius = 6;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            double d = std::hypot(x - centre, y - centre);
            if (d > radius) continue;
            // Rises from 0 in the centre to 0.35 at the rim, where a channel of 0 becomes 89 and
            // one of 255 stays.
            double light = 0.35 * d / radius;
            auto lift = [light](uint8_t v) { return static_cast<uint8_t>(v + (255 - v) * light); };
            c.Set(x, y, {lift(r), lift(g), lift(b), 255});
        }
    for (int y = 3; y <= 4; ++y)
        for (int x = 3; x <= 4; ++x) c.Set(x, y, {255, 255, 255, 255});
    return c.Image();
}

}  // namespace

namespace TreePictures {

Fl_RGB_Image* FolderClosedIcon() {
    static Fl_RGB_Image* image = Folder(false);
    return image;
}

Fl_RGB_Image* FolderOpenIcon() {
    static Fl_RGB_Image* image = Folder(true);
    return image;
}

Fl_RGB_Image* ModelIcon() {
    static Fl_RGB_Image* image = Disc(0, 255, 0);
    return image;
}

Fl_RGB_Image* EmptyModelIcon() {
    static Fl_RGB_Image* image = Disc(255, 0, 0);
    return image;
}

}  // namespace TreePictures
