#pragma once

#include <cstddef>
#include <vector>

#include "slicer/CuttingPlane.h"
#include "slicer/PolygonClipper.h"

// The outlines of a file's neighbouring layers: below (nearest first) and
// above; nullptr where the layer does not exist or was not cut.
struct Neighbours {
    std::vector<const Region*> below;
    std::vector<const Region*> above;
};

// What the solid layers of a conversion look at while the layers are cut in
// chunks: the planes of the current chunk (cut `above` layers past its end)
// and copies of the outlines of the last `below` layers of the chunk before.
class NeighbourOutlines {
public:
    NeighbourOutlines(size_t below, size_t above, size_t files) : below(below), above(above), files(files) {}

    // How many layers to cut for a chunk of `layers` from `first` on, of
    // `total` layers in all.
    size_t LayersToCut(size_t first, size_t layers, size_t total) const;
    // The chunk's planes, [layer * files + file] from `first` on; they must
    // outlive the chunk's use of this object.
    void StartChunk(size_t first, size_t layers, const std::vector<CuttingPlane>& planes);
    Neighbours Of(size_t layer, size_t file) const;
    // Keeps the outlines the next chunk looks below at.
    void EndChunk();

private:
    const Region* At(size_t layer, size_t file) const;

    size_t below, above, files;
    size_t first = 0, layers = 0;
    const std::vector<CuttingPlane>* planes = nullptr;
    std::vector<std::vector<Region>> kept;  // [layer - keptFirst][file]
    size_t keptFirst = 0;
};
