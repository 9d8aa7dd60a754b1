// Counts the layers of another slicer's G-code that print nothing where the
// model has material, for bench/slicers/compare.sh:
//
//   empty_layers MODEL.stl FILE.gcode LAYER_HEIGHT
//
// prints "EMPTY REACHED": of the REACHED layers whose middle height cuts a
// facet of the model, EMPTY have no extruding move.  The slicer is expected
// to have put the model's bottom at Z 0 without turning it, and to print
// layer k (from 0) at Z (k + 1) × LAYER_HEIGHT, the first layer as thick as
// the others, without Z hops.  MODEL is binary STL (bench_models, lay_model).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/StlBinaryReader.h"
#include "support/MarlinReplay.h"

namespace {

struct ModelHeights {
    double bottom = 0, top = 0;
};

ModelHeights HeightsOf(const std::vector<Triangle>& triangles) {
    ModelHeights heights{triangles[0].A.z, triangles[0].A.z};
    for (const Triangle& t : triangles)
        for (float z : {t.A.z, t.B.z, t.C.z}) {
            heights.bottom = std::fmin(heights.bottom, z);
            heights.top = std::fmax(heights.top, z);
        }
    return heights;
}

// For each layer, whether its middle height lies strictly inside a facet's
// height range (so the model has material there).
std::vector<bool> LayersWithMaterial(const std::vector<Triangle>& triangles, double layerHeight) {
    ModelHeights heights = HeightsOf(triangles);
    int layers = static_cast<int>(std::ceil((heights.top - heights.bottom) / layerHeight)) + 1;
    std::vector<int> starts(layers + 1, 0);
    for (const Triangle& t : triangles) {
        double low = std::fmin(t.A.z, std::fmin(t.B.z, t.C.z)) - heights.bottom;
        double high = std::fmax(t.A.z, std::fmax(t.B.z, t.C.z)) - heights.bottom;
        int first = std::max(0, static_cast<int>(std::floor(low / layerHeight - 0.5)));
        while (first < layers && (first + 0.5) * layerHeight <= low) ++first;
        int last = first;  // one past the last layer cut
        while (last < layers && (last + 0.5) * layerHeight < high) ++last;
        if (first < last) {
            ++starts[first];
            --starts[last];
        }
    }
    std::vector<bool> material(layers);
    for (int k = 0, open = 0; k < layers; ++k) material[k] = (open += starts[k]) > 0;
    return material;
}

std::vector<bool> LayersExtruded(const std::string& gcode, double layerHeight, int layers) {
    std::vector<bool> extruded(layers, false);
    for (const ReplayedMove& move : ReplayMarlin(gcode).moves) {
        if (!move.extrudes) continue;
        long layer = std::lround(move.end.z / layerHeight) - 1;
        if (layer >= 0 && layer < layers) extruded[layer] = true;
    }
    return extruded;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: empty_layers MODEL.stl FILE.gcode LAYER_HEIGHT\n");
        return 2;
    }
    char* end = nullptr;
    double layerHeight = std::strtod(argv[3], &end);
    if (*end != '\0' || !(layerHeight > 0)) {
        std::fprintf(stderr, "empty_layers: %s is not a layer height\n", argv[3]);
        return 2;
    }
    std::vector<Triangle> triangles;
    if (!ReadStlBinary(argv[1], triangles) || triangles.empty()) {
        std::fprintf(stderr, "empty_layers: %s cannot be read as a binary STL file with facets\n", argv[1]);
        return 1;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "empty_layers: cannot read %s\n", argv[2]);
        return 1;
    }
    std::ostringstream gcode;
    gcode << in.rdbuf();

    std::vector<bool> material = LayersWithMaterial(triangles, layerHeight);
    std::vector<bool> extruded = LayersExtruded(gcode.str(), layerHeight, static_cast<int>(material.size()));
    int reached = 0, empty = 0;
    for (size_t k = 0; k < material.size(); ++k) {
        reached += material[k];
        empty += material[k] && !extruded[k];
    }
    std::printf("%d %d\n", empty, reached);
    return 0;
}
