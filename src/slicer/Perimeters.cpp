#include "slicer/Perimeters.h"

#include <algorithm>

#include "slicer/Bead.h"

Perimeters MakePerimeters(const Region& outlines, float w, float h, int count) {
    Perimeters result;
    float s = BeadSpacing(w, h);
    count = std::max(count, 0);
    if (count == 0) {
        result.inside = OffsetRegion(outlines, -w / 2);
        return result;
    }
    for (int k = 0; k < count; ++k) {
        Region ring = OffsetRegion(outlines, -(w / 2 + k * s));
        if (ring.empty()) return result;
        result.loops.insert(result.loops.end(), ring.begin(), ring.end());
    }
    // The innermost beads' inner edge: the infill's lines end there, and the
    // round ends of their beads reach into the loop.
    result.inside = OffsetRegion(outlines, -(w / 2 + (count - 0.5f) * s));
    return result;
}
