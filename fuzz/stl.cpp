// The STL reader on arbitrary bytes, through STLModel::Read as the program
// calls it: the first bytes choose the text or the binary form, and a text
// read that fails falls back to the binary form.  Input that starts like
// text is also read as binary (the "force binary" path), so one corpus
// serves both forms and mutations move freely between them.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "TempFolder.h"
#include "geometry/STLModel.h"

namespace {

const size_t kBinaryPreamble = 84;
const size_t kBinaryRecord = 50;

bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool StartsLikeText(const uint8_t* data, size_t size) {
    if (size < 4) return false;
    for (int i = 0; i < 4; ++i)
        if (std::tolower(data[i]) != "soli"[i]) return false;
    return true;
}

// What a successful read promises: finite corners, every corner inside the
// box, the box at the origin, the centre in its middle.
void CheckModel(const STLModel& model, size_t inputSize) {
    FUZZ_CHECK(model.triangles.size() <= inputSize, "%zu triangles from %zu bytes", model.triangles.size(), inputSize);
    if (model.triangles.empty()) return;
    for (size_t i = 0; i < model.triangles.size(); ++i) {
        const Triangle& t = model.triangles[i];
        const Vector3f* corners[3] = {&t.A, &t.B, &t.C};
        for (const Vector3f* corner : corners) {
            FUZZ_CHECK(Finite(*corner), "triangle %zu has a corner (%g, %g, %g)", i, corner->x, corner->y, corner->z);
            for (int axis = 0; axis < 3; ++axis)
                FUZZ_CHECK(model.Min[axis] <= (*corner)[axis] && (*corner)[axis] <= model.Max[axis],
                           "triangle %zu axis %d: %g outside [%g, %g]", i, axis, (*corner)[axis], model.Min[axis],
                           model.Max[axis]);
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        FUZZ_CHECK(model.Min[axis] == 0, "axis %d: minimum %g after moving to the origin", axis, model.Min[axis]);
        FUZZ_CHECK(model.Center[axis] == (model.Min[axis] + model.Max[axis]) / 2, "axis %d: centre %g of [%g, %g]",
                   axis, model.Center[axis], model.Min[axis], model.Max[axis]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempFolder folder("stl");
    folder.Write("input.stl", data, size);
    const std::string path = folder.File("input.stl");

    STLModel model;
    if (model.Read(path)) CheckModel(model, size);

    if (StartsLikeText(data, size)) {
        STLModel binary;
        if (binary.Read(path, nullptr, true)) {
            FUZZ_CHECK(size >= kBinaryPreamble, "a binary model from %zu bytes", size);
            size_t records = (size - kBinaryPreamble) / kBinaryRecord;
            FUZZ_CHECK(binary.triangles.size() <= records, "%zu triangles from %zu records", binary.triangles.size(),
                       records);
            CheckModel(binary, size);
        }
    }
    return 0;
}
