#include "slicer/Raft.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/Intersection.h"
#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "slicer/ConversionResult.h"
#include "slicer/ExtrusionRate.h"
#include "slicer/MoveSettings.h"

namespace {

// A pathological spacing (tiny against the raft's size) would otherwise try
// candidate lines for hours; no real raft comes near this many per layer.
const long maxCandidatesPerLayer = 1000000;
// Degrees become radians with the double-precision pi; the angle is then
// rounded to float.
const double pi = 3.14159265358979323846;
// Layer counts from a hand-edited settings file are kept to a raft that
// still fits in memory; the window offers 0 to 5.
const int maxLayersOfAKind = 10000;

struct RaftRectangle {
    float x0, y0, x1, y1;
};

struct RaftLayer {
    float spacing;
    float thickness;
    double materialRatio;
};

RaftLayer LayerSettings(const ProcessController& s, bool base) {
    if (base) return {s.RaftBaseDistance, s.RaftBaseThickness, s.RaftMaterialPrDistanceRatio};
    return {s.RaftInterfaceDistance, s.RaftInterfaceThickness, s.RaftInterfaceMaterialPrDistanceRatio};
}

// The crossings of the candidate line a -> b with the rectangle's edges, in
// the order the edges are tried.
std::vector<ScanLineHit> CrossRectangle(const Vector2f& a, const Vector2f& b, const RaftRectangle& r) {
    const Vector2f edges[4][2] = {
        {{r.x0, r.y0}, {r.x0, r.y1}},
        {{r.x1, r.y1}, {r.x0, r.y1}},
        {{r.x1, r.y1}, {r.x1, r.y0}},
        {{r.x0, r.y0}, {r.x1, r.y0}},
    };
    std::vector<ScanLineHit> hits;
    for (const auto& edge : edges)
        if (std::optional<ScanLineHit> hit = IntersectScanLine(a, b, edge[0], edge[1])) hits.push_back(*hit);
    return hits;
}

class RaftBuilder {
public:
    RaftBuilder(const ProcessController& settings, const Project& project, ConversionResult& result,
                LayerPathState& state, float& printHeight, double& E)
        : s(settings), commands(result.gcode.Commands), moves(MoveSettingsOf(settings)), state(state),
          printHeight(printHeight), E(E) {
        float R = s.RaftSize;
        float ox = result.printOffset.x, oy = result.printOffset.y;
        const Vector3f& min = project.projectMin;
        const Vector3f& max = project.projectMax;
        rectangle = {min.x - R + ox, min.y - R + oy, max.x + R + ox, max.y + R + oy};
        Vector2f extent((max.x + R) - (min.x + R), (max.y + R) - (min.y + R));
        centre = Vector2f(ox, oy) + extent / 2;
        float high = rectangle.x1 > rectangle.y1 ? rectangle.x1 : rectangle.y1;
        float low = rectangle.x0 < rectangle.y0 ? rectangle.x0 : rectangle.y0;
        halfLength = std::sqrt(2.0f) * (high - low) * 0.5f;
        lastLinePoint = centre;
    }

    // nextThickness: the layer above this one (the first object layer's
    // above the last raft layer).
    void LayLayer(int layer, bool base, float nextThickness) {
        RaftLayer settings = LayerSettings(s, base);
        float thickness = settings.thickness * s.LayerThickness;
        if (s.FirstLayerAtLayerHeight && layer == 0) printHeight += thickness;
        settings.materialRatio = FilamentPerMillimetre(s, thickness, static_cast<float>(settings.materialRatio));
        // As a model layer does: travel starts at this layer's height, so an
        // accelerated travel never sinks back toward the layer below.
        state.LastPosition.z = printHeight;
        float degrees = s.RaftRotation + s.RaftRotationPrLayer * static_cast<float>(layer);
        float angle = static_cast<float>(degrees / 180 * pi);
        Vector2f direction(std::cos(angle), std::sin(angle));
        Vector2f perpendicular(-std::sin(angle), std::cos(angle));
        if (settings.spacing > 0) LayLines(direction, perpendicular, settings);
        AppendMoveZ(SetSpeed);
        printHeight += s.FirstLayerAtLayerHeight ? nextThickness : thickness;
        AppendMoveZ(LayerChange);
    }

private:
    void LayLines(const Vector2f& direction, const Vector2f& perpendicular, const RaftLayer& settings) {
        const float B = halfLength;
        bool flip = false;
        long candidates = 0;
        for (float D = -B; D < B && candidates < maxCandidatesPerLayer; ++candidates) {
            Vector2f a = centre + direction * B + perpendicular * D;
            Vector2f b = centre - direction * B + perpendicular * D;
            if (flip) std::swap(a, b);
            std::vector<ScanLineHit> hits = CrossRectangle(a, b, rectangle);
            if (hits.size() == 2) {
                if (hits[1].d < hits[0].d) std::swap(hits[0], hits[1]);
                Vector3f from(hits[0].point.x, hits[0].point.y, printHeight);
                Vector3f to(hits[1].point.x, hits[1].point.y, printHeight);
                TravelTo(from);
                EmitMove(state, from, to, settings.materialRatio, printHeight, moves, commands, E);
                state.LastPosition = to;
                flip = !flip;
                lastLinePoint = hits[1].point;
            } else {
                lastLinePoint = b;
            }
            float next = D + settings.spacing;
            if (next == D) break;  // the spacing is lost in the rounding: no further line
            D = next;
        }
    }

    // A plain or accelerated line is written as moves towards its end only,
    // so the nozzle has to be brought to its start first.  The switched
    // extruder group moves there itself.
    void TravelTo(const Vector3f& start) {
        if (s.Use3DGcode && !s.EnableAcceleration) return;
        if (state.LastPosition == start) return;
        EmitMove(state, state.LastPosition, start, 0, printHeight, moves, commands, E);
        state.LastPosition = start;
    }

    void AppendMoveZ(GCodeKind kind) {
        GCodeCommand command;
        command.Kind = kind;
        command.Position = Vector3f(lastLinePoint.x, lastLinePoint.y, printHeight);
        command.FeedRate = s.MinPrintSpeedZ;
        command.Extrusion = E;
        command.Comment = "Move Z";
        commands.push_back(command);
    }

    const ProcessController& s;
    std::vector<GCodeCommand>& commands;
    MoveSettings moves;
    LayerPathState& state;
    float& printHeight;
    RaftRectangle rectangle{};
    Vector2f centre;
    float halfLength = 0;
    double& E;
    Vector2f lastLinePoint;
};

}  // namespace

int MakeRaft(const ProcessController& settings, const Project& project, ConversionResult& result,
             LayerPathState& state, float& printHeight, double& E) {
    RaftBuilder builder(settings, project, result, state, printHeight, E);
    int baseLayers = std::clamp(settings.RaftBaseLayerCount, 0, maxLayersOfAKind);
    int layers = baseLayers + std::clamp(settings.RaftInterfaceLayerCount, 0, maxLayersOfAKind);
    auto thickness = [&](int layer) {
        if (layer >= layers) return settings.LayerThickness;
        return (layer < baseLayers ? settings.RaftBaseThickness : settings.RaftInterfaceThickness) *
               settings.LayerThickness;
    };
    for (int layer = 0; layer < layers; ++layer) builder.LayLayer(layer, layer < baseLayers, thickness(layer + 1));
    return layers;
}
