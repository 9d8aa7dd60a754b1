// Reads a closed model of about 100000 facets in the text and the binary STL
// form and prints the time each read takes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "geometry/STLModel.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

// Times only the Read call: the clock stops before the model is destroyed, so freeing its facets
// is not counted. A failed read still returns its time, with facets set to 0.
double SecondsToRead(const std::string& path, size_t& facets) {
    STLModel model;
    auto start = std::chrono::steady_clock::now();
    bool ok = model.Read(path);
    auto end = std::chrono::steady_clock::now();
    facets = ok ? model.triangles.size() : 0;
    return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // The count is a request; the size printed below is what the mesh really holds.
    int wanted = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::vector<Triangle> mesh = MakeTessellatedSolid(wanted);
    TempDir dir;
    const std::string text = dir.file("model-text.stl"), binary = dir.file("model-binary.stl");
    if (!WriteStlText(text, mesh) || !WriteStlBinary(binary, mesh)) {
        std::fprintf(stderr, "Cannot write the models into %s\n", dir.path().c_str());
        return 1;
    }
    std::printf("model: %zu facets\n", mesh.size());
    // make_pair decays the literals to const char*, so both pairs have one type, as the braced
    // list needs, and form can go straight to %s.
    for (const auto& [form, path] : {std::make_pair("text", text), std::make_pair("binary", binary)}) {
        size_t facets = 0;
        double seconds = SecondsToRead(path, facets);
        std::printf("%-6s read: %.3f s (%zu facets)\n", form, seconds, facets);
    }
    return 0;
}
