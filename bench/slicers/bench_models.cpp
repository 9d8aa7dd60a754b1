// Writes the comparison benchmark's models as binary STL files into the
// folder given as the argument: closed and open solids from a dozen to two
// million facets, the open ones damaged the way downloaded models come
// (holes, flipped facets, nudged corners), the largest a bumpy blob the way
// a scanned object comes.
//
//   bench_models FOLDER
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/MeshFactory.h"
#include "support/SolidFactory.h"
#include "support/StlWriter.h"

namespace {

const double kPi = 3.14159265358979323846;

Triangle Facet(const Vector3f& a, const Vector3f& b, const Vector3f& c) { return {a, b, c, FacetNormal(a, b, c)}; }

void AddQuad(std::vector<Triangle>& out, const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d) {
    out.push_back(Facet(a, b, c));
    out.push_back(Facet(a, c, d));
}

// A plate of 4 x 4 square tiles of side 15 mm, each with a round hole of
// radius 4 mm walled by holePoints facets.  Each tile's top is a ring of
// quads between its hole and its square edge, whose points are placed the
// same way on every side, so that neighbouring tiles share their edge points
// exactly and the plate is closed.
std::vector<Triangle> MakePlateWithHoles(int holePoints) {
    const int perSide = holePoints / 4, tiles = 4;
    const double half = 7.5, radius = 4, thickness = 4;
    std::vector<double> along(perSide + 1);  // -1 to 1 along a side, symmetric
    for (int j = 0; j <= perSide; ++j) along[j] = std::tan(-kPi / 4 + kPi / 2 * j / perSide);
    along[0] = -1;
    along[perSide] = 1;
    for (int j = 0; j <= perSide / 2; ++j) along[perSide - j] = -along[j];
    std::vector<Triangle> out;
    for (int tx = 0; tx < tiles; ++tx)
        for (int ty = 0; ty < tiles; ++ty) {
            double cx = half + 2 * half * tx, cy = half + 2 * half * ty;
            auto edge = [&](int k, double z) {
                int side = (k / perSide) % 4, j = k % perSide;
                double t = half * along[j];
                double x = side == 0 ? cx + half : side == 1 ? cx - t : side == 2 ? cx - half : cx + t;
                double y = side == 0 ? cy + t : side == 1 ? cy + half : side == 2 ? cy - t : cy - half;
                return Vector3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
            };
            auto hole = [&](int k, double z) {
                double angle = -kPi / 4 + 2 * kPi * (k % holePoints) / holePoints;
                return Vector3f(static_cast<float>(cx + radius * std::cos(angle)),
                                static_cast<float>(cy + radius * std::sin(angle)), static_cast<float>(z));
            };
            for (int k = 0; k < holePoints; ++k) {
                AddQuad(out, edge(k, thickness), edge(k + 1, thickness), hole(k + 1, thickness), hole(k, thickness));
                AddQuad(out, edge(k + 1, 0), edge(k, 0), hole(k, 0), hole(k + 1, 0));
                AddQuad(out, hole(k + 1, 0), hole(k, 0), hole(k, thickness), hole(k + 1, thickness));
                int side = k / perSide;
                bool outside = (side == 0 && tx == tiles - 1) || (side == 1 && ty == tiles - 1) ||
                               (side == 2 && tx == 0) || (side == 3 && ty == 0);
                if (outside) AddQuad(out, edge(k, 0), edge(k + 1, 0), edge(k + 1, thickness), edge(k, thickness));
            }
        }
    return out;
}

// A closed blob of radius about 40 mm: a sphere of segments x rings
// facets pushed in and out by a few waves, every corner nudged by up to
// 0.03 mm the way a scanner's noise does it.
std::vector<Triangle> MakeScanLikeBlob(int segments, int rings) {
    const double radius = 40;
    const Vector3f center(50, 50, 50);
    auto point = [&](int ring, int segment) {
        segment %= segments;
        double polar = kPi * ring / rings, azimuth = 2 * kPi * segment / segments;
        uint32_t hash = static_cast<uint32_t>(ring) * 2654435761u ^ static_cast<uint32_t>(segment) * 40503u;
        hash ^= hash >> 13;
        hash *= 0x5bd1e995u;
        hash ^= hash >> 15;
        double noise = (hash % 1001) / 1000.0 - 0.5;
        double waves = 0.12 * std::sin(3 * azimuth) * std::sin(2 * polar) + 0.06 * std::sin(7 * polar + 2 * azimuth) +
                       0.02 * std::sin(23 * azimuth) * std::sin(19 * polar);
        double r = radius * (1 + waves * std::sin(polar)) + 0.06 * noise;
        return center + Vector3f(static_cast<float>(r * std::sin(polar) * std::cos(azimuth)),
                                 static_cast<float>(r * std::sin(polar) * std::sin(azimuth)),
                                 static_cast<float>(-r * std::cos(polar)));
    };
    Vector3f south = center + Vector3f(0, 0, static_cast<float>(-radius));
    Vector3f north = center + Vector3f(0, 0, static_cast<float>(radius));
    std::vector<Triangle> out;
    out.reserve(2 * static_cast<size_t>(segments) * (rings - 1));
    for (int s = 0; s < segments; ++s) {
        out.push_back(Facet(south, point(1, s + 1), point(1, s)));
        out.push_back(Facet(north, point(rings - 1, s), point(rings - 1, s + 1)));
        for (int r = 1; r + 1 < rings; ++r) AddQuad(out, point(r, s), point(r, s + 1), point(r + 1, s + 1), point(r + 1, s));
    }
    return out;
}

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
        {"sphere-65k", MakeUvSphere({30, 30, 30}, 30, 256, 128)},
        {"fine-sphere-490k", MakeUvSphere({40, 40, 40}, 40, 700, 350)},
        {"plate-16-holes-8k", MakePlateWithHoles(80)},
        {"scan-like-blob-2m", MakeScanLikeBlob(1400, 715)},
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
