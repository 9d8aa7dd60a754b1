#include "slicer/SolidLayers.h"

namespace {

// The part of region that every one of the layers covers.
Region CoveredByAll(Region region, const std::vector<const Region*>& layers) {
    for (const Region* layer : layers) {
        if (region.empty()) break;
        region = layer ? IntersectRegions(region, *layer) : Region();
    }
    return region;
}

}  // namespace

SolidSplit SplitSolid(const Region& infillRegion, const std::vector<const Region*>& outlinesBelow,
                      const std::vector<const Region*>& outlinesAbove) {
    SolidSplit split;
    Region infill = UniteRegions(infillRegion, {});  // in the outline convention
    split.sparse = CoveredByAll(CoveredByAll(infill, outlinesBelow), outlinesAbove);
    split.solid = SubtractRegion(infill, split.sparse);
    return split;
}
