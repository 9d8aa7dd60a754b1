#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// A layer prints the section of each model file just below the layer's
// middle, so a file prints the layers whose middle lies above its bottom
// and at or below its top: its height rounded to whole layers.  A file that
// no middle reaches (thinner than half a layer, or lying between two
// middles) would print nothing; it gets the one layer it fills most instead,
// cut at the middle of the part of that layer it fills.
struct ThinCut {
    std::size_t layer = 0;
    float height = 0;
};

// middles: the layers' middles, rising, each `thickness` thick.  bottom,
// top: the file's lowest and highest placed corner.  Nothing when a middle
// lies in (bottom, top], or when the file fills no layer.
std::optional<ThinCut> ThinCutOf(const std::vector<float>& middles, float thickness, float bottom, float top);
