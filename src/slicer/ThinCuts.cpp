/*
 * Measures each layer's overlap with the file, giving up at the first middle the file reaches.
 */
#include "slicer/ThinCuts.h"

#include <algorithm>

#include "slicer/LayerHeights.h"

std::optional<ThinCut> ThinCutOf(const std::vector<float>& middles, float thickness, float bottom, float top) {
    if (!(bottom < top)) return std::nullopt;
    double half = AsWritten(thickness) * 0.5, most = 0;
    std::optional<ThinCut> cut;
    for (std::size_t layer = 0; layer < middles.size(); ++layer) {
        if (bottom < middles[layer] && middles[layer] <= top) return std::nullopt;
        double low = std::max<double>(middles[layer] - half, bottom);
        double high = std::min<double>(middles[layer] + half, top);
        // Ties keep the lower layer. With thickness 0.2 and middles 0.1 and 0.3, a file from 0.12
        // to 0.25 overlaps 0.08 and 0.05: layer 0, cut at 0.16.
        if (high - low > most) {
            most = high - low;
            cut = ThinCut{layer, static_cast<float>((low + high) / 2)};
        }
    }
    return cut;
}
