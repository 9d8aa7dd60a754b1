/*
 * Checks sliced output against the geometry it came from. AuditConversion places all triangles in
 * print coordinates, gathers the extruding moves by height, and works out the layers and the
 * height at which each file is cut in them. For each layer the cut facets become a Footprint,
 * against which AuditLayer samples the moves found at that layer's print height. Moves are erased
 * from the map once their layer has used them, so what remains after the loop belongs to no layer
 * and is counted as in the air.
 */
#include "support/SliceAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <utility>

#include "gcode/GCode.h"
#include "geometry/Project.h"
#include "settings/ProcessController.h"

namespace {

struct Point2 {
    double x = 0, y = 0;
};

struct Segment {
    Point2 a, b;
};

struct Facet {
    double corner[3][3];
    double zMin, zMax;
    size_t file;
};

// The file index runs on across objects, so it is unique in the whole project and indexes the
// inner vectors of CutHeights. The X and Y margins go into the matrix translation, which puts the
// facets in the same plane coordinates as the moves. Z keeps the project's own height, because
// cutting happens there and AuditConversion works out the print height separately.
std::vector<Facet> PlacedFacets(const ProcessController& s, const RFO& rfo) {
    std::vector<Facet> facets;
    size_t file = 0;
    for (size_t i = 0; i < rfo.Objects.size(); ++i)
        for (size_t j = 0; j < rfo.Objects[i].files.size(); ++j, ++file) {
            Matrix4f m = rfo.WorldTransform(static_cast<int>(i), static_cast<int>(j));
            m.m[12] += s.PrintMargin.x;
            m.m[13] += s.PrintMargin.y;
            for (const Triangle& t : rfo.Objects[i].files[j].model.triangles) {
                Facet f;
                const Vector3f* corners[3] = {&t.A, &t.B, &t.C};
                for (int c = 0; c < 3; ++c) {
                    Vector3f p = m.transformPoint(*corners[c]);
                    f.corner[c][0] = p.x;
                    f.corner[c][1] = p.y;
                    f.corner[c][2] = p.z;
                }
                f.zMin = std::min({f.corner[0][2], f.corner[1][2], f.corner[2][2]});
                f.zMax = std::max({f.corner[0][2], f.corner[1][2], f.corner[2][2]});
                f.file = file;
                facets.push_back(f);
            }
        }
    return facets;
}

// Each facet cut at its file's height.
std::vector<Segment> CutFacets(const std::vector<Facet>& facets, const std::vector<double>& fileHeights) {
    std::vector<Segment> segments;
    for (const Facet& f : facets) {
        double z = fileHeights[f.file];
        if (f.zMax < z || f.zMin > z) continue;
        Point2 ends[2];
        int found = 0;
        for (int e = 0; e < 3 && found < 2; ++e) {
            const double* p = f.corner[e];
            const double* q = f.corner[(e + 1) % 3];
            // A corner exactly at z counts as above, so a facet has either two crossing edges or
            // none. With z = 1, corners at heights 0, 1, 1 give a segment along the top edge,
            // while 1, 1, 2 give nothing, and neither does a level facet. The edge's ends differ
            // in height here, so the division below cannot be by zero.
            if ((p[2] >= z) == (q[2] >= z)) continue;
            double t = (z - p[2]) / (q[2] - p[2]);
            ends[found++] = {p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t};
        }
        if (found != 2) continue;
        // Material on the right of every segment, as the facet's corners
        // (counter-clockwise seen from outside) say.
        const double* a = f.corner[0];
        const double* b = f.corner[1];
        const double* c = f.corner[2];
        // The horizontal part of the cross product AB x AC, which points out of the solid. Its
        // length does not matter, as only the sign of the product below is used.
        double nx = (b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1]);
        double ny = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
        double dx = ends[1].x - ends[0].x, dy = ends[1].y - ends[0].y;
        // (-dy, dx) points to the left of the segment, so a negative product means the outside is
        // on the right and the ends must be swapped. For an outward normal of (1, 0) the segment
        // ends up running towards -y. Footprint::Inside relies on this direction for its winding
        // signs.
        if (-dy * nx + dx * ny < 0) std::swap(ends[0], ends[1]);
        segments.push_back({ends[0], ends[1]});
    }
    return segments;
}

// Projects p onto the line and clamps to the ends, so beyond an end the distance is to that end
// point. A segment of no length takes t = 0 and is measured as a point.
double SegmentDistance(const Point2& p, const Segment& s) {
    double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    double ex = s.a.x + dx * t - p.x, ey = s.a.y + dy * t - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// The footprint of one layer: its cut segments in a uniform grid, for the
// even-odd inside test (a ray towards +x) and the distance to the edge.
class Footprint {
public:
    explicit Footprint(std::vector<Segment> segments) : segments_(std::move(segments)) {
        if (segments_.empty()) return;
        minX_ = minY_ = std::numeric_limits<double>::max();
        double maxX = -minX_, maxY = -minY_;
        for (const Segment& s : segments_)
            for (const Point2& p : {s.a, s.b}) {
                minX_ = std::min(minX_, p.x);
                minY_ = std::min(minY_, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
            }
        // The lower bound keeps the cell size above zero when all the segments fall on one spot.
        double extent = std::max({maxX - minX_, maxY - minY_, 1e-3});
        // About the square root of the segment count along the longer side: 10000 segments give
        // 100 cells across. The slight enlargement of cell_ makes the far edge fall inside the
        // last cell, at 99.99 rather than 100, so no extra column is opened for it.
        int cellsAcross = std::clamp(static_cast<int>(std::sqrt(double(segments_.size()))), 1, 512);
        cell_ = extent / cellsAcross * 1.0001;
        columns_ = static_cast<int>((maxX - minX_) / cell_) + 1;
        rows_ = static_cast<int>((maxY - minY_) / cell_) + 1;
        grid_.resize(static_cast<size_t>(columns_) * rows_);
        for (size_t i = 0; i < segments_.size(); ++i) {
            const Segment& s = segments_[i];
            // A segment is listed in every cell its bounding box touches, so it can be met more
            // than once in a search; Inside has to allow for that, while Distance only takes a
            // minimum.
            int c0 = Column(std::min(s.a.x, s.b.x)), c1 = Column(std::max(s.a.x, s.b.x));
            int r0 = Row(std::min(s.a.y, s.b.y)), r1 = Row(std::max(s.a.y, s.b.y));
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) grid_[static_cast<size_t>(r) * columns_ + c].push_back(i);
        }
    }

    bool Empty() const { return segments_.empty(); }

    // Positive inside, negative outside: the distance to the nearest edge.
    double SignedDistance(const Point2& p) const {
        // Needs a footprint that is not empty, since an empty one has no grid cells to look in;
        // AuditConversion tests Empty first.
        double d = Distance(p);
        return Inside(p) ? d : -d;
    }

private:
    // Clamping sends a point outside the grid to the nearest border cell, so moves that leave the
    // footprint can still be looked up.
    int Column(double x) const { return std::clamp(static_cast<int>((x - minX_) / cell_), 0, columns_ - 1); }
    int Row(double y) const { return std::clamp(static_cast<int>((y - minY_) / cell_), 0, rows_ - 1); }

    // Non-zero winding: where bodies of one model overlap, the material
    // is theirs together, as the slicer takes it.
    bool Inside(const Point2& p) const {
        if (p.y < minY_ || p.y > minY_ + rows_ * cell_) return false;
        int row = Row(p.y);
        int winding = 0;
        for (int c = Column(p.x); c < columns_; ++c)
            for (size_t i : grid_[static_cast<size_t>(row) * columns_ + c]) {
                const Segment& s = segments_[i];
                // An end level with the ray counts as below it, so two segments that meet there
                // are counted once: for p.y = 1, the one from 0 to 1 is skipped and the one from 1
                // to 2 counts. Level segments are skipped too, which keeps the divisor below from
                // being zero.
                if ((s.a.y > p.y) == (s.b.y > p.y)) continue;
                double x = s.a.x + (p.y - s.a.y) * (s.b.x - s.a.x) / (s.b.y - s.a.y);
                // Counted once: in the cell holding the crossing.
                if (x > p.x && Column(x) == c) winding += s.b.y > s.a.y ? 1 : -1;
            }
        return winding != 0;
    }

    // Searches square rings of cells outwards from the point's cell. A hit at 0.3 with cells of
    // 0.5 does not end the search at ring 0, because a neighbouring cell may hold something
    // closer, but it does at ring 1. The limit reaches the whole grid from whichever cell the
    // search starts in.
    double Distance(const Point2& p) const {
        int pc = Column(p.x), pr = Row(p.y);
        double best = std::numeric_limits<double>::max();
        int limit = std::max(columns_, rows_);
        for (int ring = 0; ring <= limit; ++ring) {
            for (int r = pr - ring; r <= pr + ring; ++r)
                for (int c = pc - ring; c <= pc + ring; ++c) {
                    if (r < 0 || c < 0 || r >= rows_ || c >= columns_) continue;
                    if (std::max(std::abs(r - pr), std::abs(c - pc)) != ring) continue;
                    for (size_t i : grid_[static_cast<size_t>(r) * columns_ + c])
                        best = std::min(best, SegmentDistance(p, segments_[i]));
                }
            // Everything beyond this ring lies at least ring cells away.
            if (best <= ring * cell_) break;
        }
        return best;
    }

    std::vector<Segment> segments_;
    std::vector<std::vector<size_t>> grid_;
    double minX_ = 0, minY_ = 0, cell_ = 1;
    int columns_ = 1, rows_ = 1;
};

struct Move {
    Point2 from, to;
};

// Extruding moves grouped by their height: a linear move whose E rises, or
// a switched-extruder move while the extruder runs.
std::map<float, std::vector<Move>> ExtrudingMoves(const ProcessController& s, const GCode& gcode) {
    // The key is the exact float height of the move's end, which AuditConversion later looks up by
    // equality.
    std::map<float, std::vector<Move>> byHeight;
    Vector3f position;
    double e = 0;
    bool extruderOn = false;
    for (const GCodeCommand& c : gcode.Commands) {
        if (c.Kind == ExtruderOn || c.Kind == ExtruderOff) extruderOn = c.Kind == ExtruderOn;
        bool moves = c.Kind == LinearMove || c.Kind == LinearMove3D || c.Kind == RapidMove;
        if (!moves) continue;
        // With the flag set, E is a running total and must exceed that of the previous move;
        // otherwise each value stands for its own move and needs only be positive.
        bool raisesE = s.UseIncrementalEcode ? c.Extrusion > e : c.Extrusion > 0;
        bool extrudes = (c.Kind == LinearMove && raisesE) || (c.Kind == LinearMove3D && extruderOn);
        if (extrudes) byHeight[c.Position.z].push_back({{position.x, position.y}, {c.Position.x, c.Position.y}});
        // Updated by travel moves as well, since the next extrusion starts where the last move of
        // either sort ended.
        position = c.Position;
        e = c.Extrusion;
    }
    return byHeight;
}

// Moves with nothing under them count as outside by an unbounded distance.
void CountInAir(size_t moves, LayerAudit* layer, ConversionAudit& audit) {
    // The layer is null for strays, which have no layer record to update.
    if (moves == 0) return;
    audit.movesOutside += static_cast<int>(moves);
    float unbounded = std::numeric_limits<float>::infinity();
    if (layer) layer->worstOutside = unbounded;
    audit.worstOutside = unbounded;
}

void AuditLayer(const Footprint& footprint, const std::vector<Move>& moves, float tolerance, LayerAudit& layer,
                ConversionAudit& audit) {
    for (const Move& move : moves) {
        double dx = move.to.x - move.from.x, dy = move.to.y - move.from.y;
        // Points lie at most 0.25 apart and both ends are included: a move of length 1 gets 5
        // steps and 6 points, a move of no length one step.
        int samples = 1 + static_cast<int>(std::sqrt(dx * dx + dy * dy) / 0.25);
        float worst = 0;
        for (int i = 0; i <= samples; ++i) {
            double t = double(i) / samples;
            double d = footprint.SignedDistance({move.from.x + dx * t, move.from.y + dy * t});
            worst = std::max(worst, static_cast<float>(-d));
            if (i == 0 || i == samples) layer.deepestEnd = std::max(layer.deepestEnd, static_cast<float>(d));
        }
        layer.worstOutside = std::max(layer.worstOutside, worst);
        // Counts the move once, however many of its points lie outside.
        if (worst > tolerance) ++audit.movesOutside;
    }
}

}  // namespace

namespace {

// The shortest decimal that reads back as the float: 0.2 for 0.2f.
double AsWritten(float value) {
    // Tries one to eight significant digits and stops at the first text that reads back as the
    // same float. Multiplying the resulting double by a layer number avoids scaling up the float's
    // own error.
    char text[32];
    for (int digits = 1; digits < 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtof(text, nullptr) == value) return std::strtod(text, nullptr);
    }
    return value;
}

// Layer n is cut at low + (n + 1/2) thickness, the thickness as written.
std::vector<float> LayerMiddles(const ProcessController& s, const Project& project) {
    std::vector<float> middles;
    for (size_t n = 0; s.LayerThickness > 0; ++n) {
        float middle = static_cast<float>(project.projectMin.z + (n + 0.5) * AsWritten(s.LayerThickness));
        // Stops half a layer above the top, so the last middle may lie over the solid: from 0 to
        // 1.05 with thickness 0.2 there are six middles, the last at 1.1.
        if (!(middle < s.LayerThickness * 0.5f + project.projectMax.z)) break;
        middles.push_back(middle);
    }
    return middles;
}

// Every file's height in every layer, [layer][file]: the layer's middle,
// except for a file no middle reaches (above its bottom, at or below its
// top): in the layer it fills most, at the middle of the part it fills.
std::vector<std::vector<double>> CutHeights(const std::vector<Facet>& facets, const std::vector<float>& middles,
                                            double thickness) {
    size_t files = 0;
    for (const Facet& f : facets) files = std::max(files, f.file + 1);
    std::vector<std::vector<double>> heights(middles.size());
    for (size_t n = 0; n < middles.size(); ++n) heights[n].assign(files, middles[n]);
    for (size_t file = 0; file < files; ++file) {
        double bottom = std::numeric_limits<double>::infinity(), top = -bottom;
        for (const Facet& f : facets)
            if (f.file == file) bottom = std::min(bottom, f.zMin), top = std::max(top, f.zMax);
        bool reached = false;
        // The same rule as in CutFacets, where a corner at the cut height counts as above: a
        // middle level with the bottom cuts nothing, one level with the top does.
        for (float middle : middles) reached |= bottom < middle && middle <= top;
        double most = 0;
        size_t layer = middles.size();
        double height = 0;
        for (size_t n = 0; n < middles.size() && !reached; ++n) {
            // The part of the file within this layer. A file from 0.12 to 0.18 with layers of 0.2
            // misses the middle 0.1, fills 0.06 of the first layer and is cut there at 0.15. The
            // first layer wins a tie, and a file without height keeps the plain middles.
            double low = std::max(middles[n] - thickness / 2, bottom), high = std::min(middles[n] + thickness / 2, top);
            if (high - low > most) most = high - low, layer = n, height = static_cast<float>((low + high) / 2);
        }
        if (layer < middles.size()) heights[layer][file] = height;
    }
    return heights;
}

}  // namespace

ConversionAudit AuditConversion(const ProcessController& s, const Project& project, const GCode& gcode,
                                float tolerance) {
    ConversionAudit audit;
    std::vector<Facet> facets = PlacedFacets(s, project.rfo);
    std::map<float, std::vector<Move>> moves = ExtrudingMoves(s, gcode);
    std::vector<float> middles = LayerMiddles(s, project);
    std::vector<std::vector<double>> cutHeights = CutHeights(facets, middles, AsWritten(s.LayerThickness));
    for (size_t n = 0; n < middles.size(); ++n) {
        LayerAudit layer;
        layer.sliceHeight = middles[n];
        // Must round to the very float the commands carry, because the lookup is exact; a layer
        // that differs in the last bit finds no moves, and its extrusions turn up as strays.
        layer.printHeight = static_cast<float>(s.PrintMargin.z + n * AsWritten(s.LayerThickness));
        float printHeight = layer.printHeight;
        Footprint footprint(CutFacets(facets, cutHeights[n]));
        layer.solidHere = !footprint.Empty();
        auto found = moves.find(printHeight);
        if (found != moves.end()) {
            layer.extrusions = found->second.size();
            if (layer.solidHere)
                AuditLayer(footprint, found->second, tolerance, layer, audit);
            else
                CountInAir(found->second.size(), &layer, audit);
            moves.erase(found);
        }
        if (layer.solidHere && layer.extrusions == 0) ++audit.emptyLayers;
        audit.worstOutside = std::max(audit.worstOutside, layer.worstOutside);
        audit.deepestEnd = std::max(audit.deepestEnd, layer.deepestEnd);
        audit.layers.push_back(layer);
    }
    // Extrusion at a height no layer has: nothing of the model is there.
    for (const auto& stray : moves) CountInAir(stray.second.size(), nullptr, audit);
    return audit;
}
