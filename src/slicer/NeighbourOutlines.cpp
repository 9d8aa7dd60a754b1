/*
 * Looks up the outlines of the layers around a given one while layers are cut in chunks.
 * StartChunk borrows the caller's planes, Of collects neighbours through At, and EndChunk copies
 * the last layers before letting the planes go, so the calls must come in that order for each
 * chunk.
 */
#include "slicer/NeighbourOutlines.h"

#include <algorithm>

size_t NeighbourOutlines::LayersToCut(size_t chunkFirst, size_t chunkLayers, size_t total) const {
    // With 20 layers in all, a chunk of 8 from 16 and above = 3 gives min(11, 4) = 4.
    return std::min(chunkLayers + above, total - chunkFirst);
}

void NeighbourOutlines::StartChunk(size_t chunkFirst, size_t chunkLayers, const std::vector<CuttingPlane>& cut) {
    first = chunkFirst;
    layers = chunkLayers;
    planes = &cut;
}

const Region* NeighbourOutlines::At(size_t layer, size_t file) const {
    size_t cutLayers = planes->size() / files;
    if (layer >= first + cutLayers) return nullptr;
    if (layer >= first) return &(*planes)[(layer - first) * files + file].polygons;
    if (layer < keptFirst || layer - keptFirst >= kept.size()) return nullptr;
    return &kept[layer - keptFirst][file];
}

Neighbours NeighbourOutlines::Of(size_t layer, size_t file) const {
    Neighbours neighbours;
    for (size_t d = 1; d <= below; ++d) neighbours.below.push_back(d <= layer ? At(layer - d, file) : nullptr);
    for (size_t d = 1; d <= above; ++d) neighbours.above.push_back(At(layer + d, file));
    return neighbours;
}

void NeighbourOutlines::EndChunk() {
    size_t end = first + layers;
    size_t nextFirst = end - std::min(below, end);
    std::vector<std::vector<Region>> next;
    for (size_t layer = nextFirst; layer < end; ++layer) {
        next.emplace_back();
        for (size_t file = 0; file < files; ++file) {
            // At may still read kept here when the chunk is shorter than below, so kept is
            // replaced only after the loop.
            const Region* outlines = At(layer, file);
            next.back().push_back(outlines ? *outlines : Region());
        }
    }
    kept = std::move(next);
    keptFirst = nextFirst;
    planes = nullptr;
}
