// The project loader on arbitrary project files, in a folder that also holds
// a small model, so that file entries naming it load a mesh.  Loading never
// throws, models are only read from inside the folder, every loaded model
// is consistent, and a saved project reads back with the same objects and
// files.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "TempFolder.h"
#include "geometry/RFO.h"

namespace {

const char* const kModel =
    "solid tetra\n"
    "facet normal 0 0 -1\nouter loop\nvertex 0 0 0\nvertex 0 10 0\nvertex 10 0 0\nendloop\nendfacet\n"
    "facet normal 0 -1 0\nouter loop\nvertex 0 0 0\nvertex 10 0 0\nvertex 0 0 10\nendloop\nendfacet\n"
    "facet normal -1 0 0\nouter loop\nvertex 0 0 0\nvertex 0 0 10\nvertex 0 10 0\nendloop\nendfacet\n"
    "facet normal 1 1 1\nouter loop\nvertex 10 0 0\nvertex 0 10 0\nvertex 0 0 10\nendloop\nendfacet\n"
    "endsolid tetra\n";

bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckModel(const STLModel& model, const std::string& location) {
    for (const Triangle& t : model.triangles)
        for (const Vector3f* corner : {&t.A, &t.B, &t.C}) {
            FUZZ_CHECK(Finite(*corner), "model \"%s\" has a corner that is not finite", location.c_str());
            for (int axis = 0; axis < 3; ++axis)
                FUZZ_CHECK(model.Min[axis] <= (*corner)[axis] && (*corner)[axis] <= model.Max[axis],
                           "model \"%s\": a corner outside its bounds", location.c_str());
        }
}

// Where a location may lead: not up and out of the folder, not elsewhere.
bool LeavesFolder(const std::string& location) {
    if (location.empty() || location[0] == '/' || location[0] == '\\') return true;
    if (location.size() >= 2 && location[1] == ':') return true;
    std::string padded = "/" + location + "/";
    for (char& c : padded)
        if (c == '\\') c = '/';
    return padded.find("/../") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempFolder folder("project");
    static bool modelWritten = false;
    if (!modelWritten) {
        folder.Write("model.stl", kModel);
        modelWritten = true;
    }
    folder.Write("project.rfo", data, size);

    RFO project;
    std::ostringstream out;
    project.LoadProject(folder.File("project.rfo"), out);
    FUZZ_CHECK(out.str().size() <= 200 * (size + 10) + 4 * folder.Path().size(), "%zu bytes of output for %zu bytes",
               out.str().size(), size);
    if (!project.Objects.empty())
        FUZZ_CHECK(project.version == 0.1f, "objects read from a project of version %g", project.version);
    for (const RFO_Object& object : project.Objects)
        for (const RFO_File& file : object.files) {
            if (LeavesFolder(file.location))
                FUZZ_CHECK(file.model.triangles.empty(), "a model was read from \"%s\"", file.location.c_str());
            CheckModel(file.model, file.location);
        }

    project.SaveFile(folder.File("saved.rfo"));
    RFO reloaded;
    std::ostringstream ignored;
    reloaded.LoadFile(folder.File("saved.rfo"), ignored);
    std::remove(folder.File("saved.rfo").c_str());  // later inputs may name it
    FUZZ_CHECK(reloaded.Objects.size() == project.Objects.size(), "%zu objects saved, %zu read back",
               project.Objects.size(), reloaded.Objects.size());
    for (size_t i = 0; i < project.Objects.size(); ++i)
        FUZZ_CHECK(reloaded.Objects[i].files.size() == project.Objects[i].files.size(),
                   "object %zu: %zu files saved, %zu read back", i, project.Objects[i].files.size(),
                   reloaded.Objects[i].files.size());
    return 0;
}
