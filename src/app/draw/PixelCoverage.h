#pragma once

// Whether a facet can make a fragment: with one sample per pixel, OpenGL
// fills a triangle only at the pixel centres that lie in it, so a facet that
// falls between the centres (common when a fine mesh is seen whole) or off
// the viewport draws nothing and may be left out of the arrays.
struct PixelCoverage {
    float projection[16] = {};  // column-major, as OpenGL keeps it
    float viewport[4] = {};     // x, y, width, height

    // False only when no pixel centre of the viewport lies in the facet, its
    // corners given in eye coordinates, nor within a small margin of it: the
    // margin covers OpenGL's rounding of the corners to its sub-pixel grid.
    // True for anything not so plain, corners behind the eye included.
    bool MayCover(const float eye[3][3]) const;
};
