#pragma once

// Rotation of the view's mouse drag.
struct Quaternionf {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;
};
