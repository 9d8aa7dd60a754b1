// How far apart two G-codes' extrusions lie, layer by layer, for setting
// Vexilo's outlines beside another slicer's on the same model
// (bench/slicers/layer_compare.sh):
//
//   layer_distance FIRST.gcode FIRST_CUT SECOND.gcode SECOND_CUT [DX DY]
//
// Layers are matched by the height they are cut at: a layer's print Z plus
// its file's CUT offset (Vexilo prints layer k at k × L and cuts it L/2
// above, so + L/2; PrusaSlicer prints it at (k + 1) × L, so − L/2).  DX and
// DY are added to the second file's X and Y.  For every cut height both
// files have, prints the farthest point of the first file's extruding moves
// from the second's and the other way round, with where it lies (in the
// first file's coordinates); then the heights only one file has, and the
// worst distance.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/MarlinReplay.h"

namespace {

struct Point {
    double x = 0, y = 0;
};

struct Segment {
    Point a, b;
};

using Layers = std::map<long, std::vector<Segment>>;  // by cut height in micrometres

double SegmentDistance(const Point& p, const Segment& s) {
    double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / length2, 0.0, 1.0) : 0;
    return std::hypot(s.a.x + dx * t - p.x, s.a.y + dy * t - p.y);
}

// The segments of one layer in square cells, for the nearest distance.
class SegmentGrid {
public:
    explicit SegmentGrid(const std::vector<Segment>& segments) : segments_(segments) {
        for (size_t i = 0; i < segments_.size(); ++i) {
            const Segment& s = segments_[i];
            for (long cx = Cell(std::min(s.a.x, s.b.x)); cx <= Cell(std::max(s.a.x, s.b.x)); ++cx)
                for (long cy = Cell(std::min(s.a.y, s.b.y)); cy <= Cell(std::max(s.a.y, s.b.y)); ++cy)
                    cells_[{cx, cy}].push_back(i);
        }
    }

    // Searches ring by ring outwards; segments beyond ring r lie at least r cells away.
    double Distance(const Point& p) const {
        long px = Cell(p.x), py = Cell(p.y);
        double best = std::numeric_limits<double>::infinity();
        for (long ring = 0; ring < 2000 && !(best <= ring * kCell); ++ring)
            for (long cx = px - ring; cx <= px + ring; ++cx)
                for (long cy = py - ring; cy <= py + ring; ++cy) {
                    if (std::max(std::labs(cx - px), std::labs(cy - py)) != ring) continue;
                    auto found = cells_.find({cx, cy});
                    if (found == cells_.end()) continue;
                    for (size_t i : found->second) best = std::min(best, SegmentDistance(p, segments_[i]));
                }
        return best;
    }

private:
    static constexpr double kCell = 1.0;
    static long Cell(double v) { return static_cast<long>(std::floor(v / kCell)); }

    const std::vector<Segment>& segments_;
    std::map<std::pair<long, long>, std::vector<size_t>> cells_;
};

struct Farthest {
    double distance = 0;
    Point where;
};

// The point of `from`'s moves, sampled every 0.1 mm, farthest from `to`'s.
Farthest FarthestPoint(const std::vector<Segment>& from, const std::vector<Segment>& to) {
    SegmentGrid grid(to);
    Farthest farthest;
    for (const Segment& s : from) {
        int samples = 1 + static_cast<int>(std::hypot(s.b.x - s.a.x, s.b.y - s.a.y) / 0.1);
        for (int i = 0; i <= samples; ++i) {
            double t = double(i) / samples;
            Point p{s.a.x + (s.b.x - s.a.x) * t, s.a.y + (s.b.y - s.a.y) * t};
            double d = grid.Distance(p);
            if (d > farthest.distance) farthest = {d, p};
        }
    }
    return farthest;
}

bool ReadLayers(const char* path, double cutOffset, double dx, double dy, Layers& layers) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    for (const ReplayedMove& move : ReplayMarlin(text.str()).moves) {
        if (!move.extrudes) continue;
        long cut = std::lround((move.end.z + cutOffset) * 1000);
        layers[cut].push_back({{move.start.x + dx, move.start.y + dy}, {move.end.x + dx, move.end.y + dy}});
    }
    return true;
}

bool ReadNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    double firstCut = 0, secondCut = 0, dx = 0, dy = 0;
    if ((argc != 5 && argc != 7) || !ReadNumber(argv[2], firstCut) || !ReadNumber(argv[4], secondCut) ||
        (argc == 7 && (!ReadNumber(argv[5], dx) || !ReadNumber(argv[6], dy)))) {
        std::fprintf(stderr, "usage: layer_distance FIRST.gcode FIRST_CUT SECOND.gcode SECOND_CUT [DX DY]\n");
        return 2;
    }
    Layers first, second;
    for (auto [path, cut, layers, x, y] : {std::make_tuple(argv[1], firstCut, &first, 0.0, 0.0),
                                           std::make_tuple(argv[3], secondCut, &second, dx, dy)})
        if (!ReadLayers(path, cut, x, y, *layers)) {
            std::fprintf(stderr, "layer_distance: cannot read %s\n", path);
            return 1;
        }
    double worst = 0;
    for (const auto& [cut, moves] : first) {
        auto other = second.find(cut);
        if (other == second.end()) {
            std::printf("cut %.3f: only in the first\n", cut / 1000.0);
            continue;
        }
        Farthest there = FarthestPoint(moves, other->second);
        Farthest back = FarthestPoint(other->second, moves);
        worst = std::max({worst, there.distance, back.distance});
        std::printf("cut %.3f: first to second %.3f at (%.2f, %.2f), second to first %.3f at (%.2f, %.2f)\n",
                    cut / 1000.0, there.distance, there.where.x, there.where.y, back.distance, back.where.x,
                    back.where.y);
    }
    for (const auto& layer : second)
        if (!first.count(layer.first)) std::printf("cut %.3f: only in the second\n", layer.first / 1000.0);
    std::printf("worst %.3f\n", worst);
    return 0;
}
