// Writes the example models into the folder given as the argument (default:
// the current folder):
//   cube-20mm.stl       a 20 mm cube at the origin, text form
//   cube-with-hole.stl  a 30 x 30 x 10 mm block with a 10 x 10 mm square
//                       through-hole along Z, binary form
#include <cstdio>
#include <string>

#include "support/MeshFactory.h"
#include "support/StlWriter.h"

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : ".";
    std::string cube = folder + "/cube-20mm.stl";
    std::string block = folder + "/cube-with-hole.stl";
    if (!WriteStlText(cube, MakeBox({0, 0, 0}, {20, 20, 20}), "cube-20mm")) {
        std::fprintf(stderr, "Cannot write %s\n", cube.c_str());
        return 1;
    }
    if (!WriteStlBinary(block, MakeBoxWithHole({0, 0, 0}, {30, 30, 10}, 10),
                        "Vexilo example: 30 x 30 x 10 mm block, 10 x 10 mm square hole")) {
        std::fprintf(stderr, "Cannot write %s\n", block.c_str());
        return 1;
    }
    std::printf("Wrote %s and %s\n", cube.c_str(), block.c_str());
    return 0;
}
