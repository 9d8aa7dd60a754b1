#include "gcode/GCodeLayers.h"

#include <algorithm>
#include <cmath>

namespace {

// Heights beyond a kilometre count as one.
constexpr double kFarMicrometres = 1e9;

long long Micrometres(float z) {
    if (std::isnan(z)) return 0;
    return std::llround(std::clamp(static_cast<double>(z) * 1000, -kFarMicrometres, kFarMicrometres));
}

// Follows the commands as the drawing does: where the nozzle is, the last
// E written and whether an M101 extruder runs.
class ExtrusionTracker {
public:
    // Whether the command lays filament; the command is taken in either way.
    bool Lays(const GCodeCommand& command) {
        bool movesXY = command.Position.x != pen_.x || command.Position.y != pen_.y;
        bool lays = false;
        switch (command.Kind) {
        case RapidMove:
        case LinearMove:
            lays = movesXY && command.Extrusion > 0 && command.Extrusion != lastE_;
            lastE_ = command.Extrusion;
            break;
        case FilamentMove:
            lastE_ = command.Extrusion;
            break;
        case LinearMove3D:
            lays = movesXY && extruderOn_;
            break;
        case ExtruderOn:
            extruderOn_ = true;
            break;
        case ExtruderOff:
            extruderOn_ = false;
            break;
        default:
            break;
        }
        if (command.Kind != ExtruderOn && command.Kind != ExtruderOff) pen_ = command.Position;
        return lays;
    }

private:
    Vector3f pen_;
    double lastE_ = 0;
    bool extruderOn_ = false;
};

}  // namespace

std::vector<GCodeLayer> FindLayers(const std::vector<GCodeCommand>& commands) {
    std::vector<GCodeLayer> layers;
    ExtrusionTracker tracker;
    long long height = 0;
    // The first command after the layer's last extruding move that is not
    // at its height, when there is one.
    std::optional<std::size_t> left;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        long long z = Micrometres(commands[i].Position.z);
        if (!tracker.Lays(commands[i])) {
            if (!layers.empty() && !left && z != height) left = i;
            continue;
        }
        if (layers.empty() || z != height) {
            std::size_t first = layers.empty() ? 0 : left.value_or(i);
            if (!layers.empty()) layers.back().commands.end = first;
            layers.push_back({{first, 0}, commands[i].Position.z});
            height = z;
        }
        left.reset();
    }
    if (!layers.empty()) layers.back().commands.end = commands.size();
    return layers;
}

std::optional<CommandRange> LayerViewCommands(const std::vector<GCodeLayer>& layers, int number, bool alone) {
    if (number <= 0 || layers.empty()) return std::nullopt;
    const GCodeLayer& layer = layers[std::min(static_cast<std::size_t>(number), layers.size()) - 1];
    return CommandRange{alone ? layer.commands.first : 0, layer.commands.end};
}

int SteppedLayer(int layer, int step, int layerCount) {
    if (layerCount <= 0 || step == 0) return layer;
    if (layer <= 0) return step > 0 ? 1 : layerCount;
    return std::clamp(layer + (step > 0 ? 1 : -1), 1, layerCount);
}
