// Writes the comparison benchmark's models as binary STL files into the
// folder given as the argument: closed and open solids from a few hundred
// to a million facets, the open ones damaged the way downloaded models come
// (holes, flipped facets, nudged corners).
//
//   bench_models FOLDER
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/MeshFactory.h"
#include "support/SolidFactory.h"
#include "support/StlWriter.h"

namespace {

std::vector<Triangle> Damaged(std::vector<Triangle> mesh, double chance, unsigned seed) {
    return DamageMesh(mesh, MeshDamage{chance, chance, chance, 0.05f, seed});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_models FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    const std::vector<std::pair<std::string, std::vector<Triangle>>> models = {
        {"box-12", MakeBox({0, 0, 0}, {20, 20, 20})},
        {"plate-with-hole-24", MakeBoxWithHole({0, 0, 0}, {60, 60, 5}, 20)},
        {"cup-768", MakeCup(15, 15, 15, 13, 2, 30, 96)},
        {"sphere-4k", MakeUvSphere({15, 15, 15}, 15, 64, 32)},
        {"torus-2k", MakeTessellatedSolid(2000)},
        {"torus-100k", MakeTessellatedSolid(100000)},
        {"torus-500k", MakeTessellatedSolid(500000)},
        {"torus-1m", MakeTessellatedSolid(1000000)},
        {"standing-torus-120k", StandUp(MakeTessellatedSolid(120000))},
        {"open-torus-13k", Damaged(MakeTessellatedSolid(13500), 0.01, 1)},
        {"open-standing-torus-120k", Damaged(StandUp(MakeTessellatedSolid(120000)), 0.01, 2)},
        {"few-holes-standing-torus-120k", Damaged(StandUp(MakeTessellatedSolid(120000)), 0.0005, 3)},
        {"open-torus-500k", Damaged(MakeTessellatedSolid(500000), 0.01, 4)},
    };
    for (const auto& [name, mesh] : models)
        if (!WriteStlBinary(folder + "/" + name + ".stl", mesh)) {
            std::fprintf(stderr, "bench_models: cannot write %s/%s.stl\n", folder.c_str(), name.c_str());
            return 1;
        }
    return 0;
}
