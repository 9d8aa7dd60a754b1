// Writes a model as vexilo-cli lays it on the bed (turned onto its largest
// flat side, its corner moved to the origin), as binary STL, so that every
// slicer of bench/slicers/compare.sh cuts the same solid the same way up.
// With a length, the model is scaled evenly so that its longest side has
// that length.
//
//   lay_model IN.stl OUT.stl [LONGEST_SIDE_MM]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "geometry/STLModel.h"
#include "support/StlWriter.h"

namespace {

float LongestSide(const STLModel& model) {
    Vector3f size = model.Max - model.Min;
    return std::max({size.x, size.y, size.z});
}

void Scale(STLModel& model, float factor) {
    for (Triangle& t : model.triangles) {
        t.A = t.A * factor;
        t.B = t.B * factor;
        t.C = t.C * factor;
    }
    model.Min = model.Min * factor;
    model.Max = model.Max * factor;
}

// Reading the written file turns it again when its flat sides tie; then the
// other slicers would cut it another way up than Vexilo.
bool ReadsTheSameWayUp(const std::string& path, const STLModel& written) {
    STLModel again;
    if (!again.Read(path)) return false;
    Vector3f a = again.Max - again.Min, b = written.Max - written.Min;
    const float tolerance = 1e-4f * std::max(1.0f, LongestSide(written));
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: lay_model IN.stl OUT.stl [LONGEST_SIDE_MM]\n");
        return 2;
    }
    STLModel model;
    if (!model.Read(argv[1]) || model.triangles.empty()) {
        std::fprintf(stderr, "lay_model: %s cannot be read as an STL file with facets\n", argv[1]);
        return 1;
    }
    if (argc == 4) {
        char* end = nullptr;
        double side = std::strtod(argv[3], &end);
        if (*end != '\0' || !(side > 0) || !(LongestSide(model) > 0)) {
            std::fprintf(stderr, "lay_model: cannot scale %s to a longest side of %s mm\n", argv[1], argv[3]);
            return 2;
        }
        Scale(model, static_cast<float>(side / LongestSide(model)));
    }
    if (!WriteStlBinary(argv[2], model.triangles)) {
        std::fprintf(stderr, "lay_model: cannot write %s\n", argv[2]);
        return 1;
    }
    if (!ReadsTheSameWayUp(argv[2], model))
        std::fprintf(stderr, "lay_model: Vexilo turns %s once more as it reads it\n", argv[2]);
    return 0;
}
