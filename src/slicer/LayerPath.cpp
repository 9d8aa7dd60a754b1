#include "slicer/LayerPath.h"

#include "slicer/LayerPathNearest.h"

namespace {

// The settings every move of one call shares.
struct MoveContext {
    LayerPathState& state;
    std::vector<GCodeCommand>& commands;
    double& E;
    double extrusionFactor;
    bool incrementalE;
};

GCodeCommand MakeCommand(GCodeKind kind, const Vector3f& position, float feedRate, double extrusion) {
    GCodeCommand command;
    command.Kind = kind;
    command.Position = position;
    command.FeedRate = feedRate;
    command.Extrusion = extrusion;
    return command;
}

void Append(MoveContext& move, const GCodeCommand& command) {
    move.commands.push_back(command);
    move.state.LastCommand = command;
    if (command.Kind == LinearMove || command.Kind == LinearMove3D) {
        move.state.Nozzle = command.Position;
        move.state.NozzleKnown = true;
    }
}

// Advances E for a move of the given length and returns the new value.
double Extrude(MoveContext& move, float distance) {
    double segment = distance * move.extrusionFactor;
    move.E = move.incrementalE ? move.E + segment : segment;
    return move.E;
}

void AppendLinearMove(MoveContext& move, const Vector3f& to, float feedRate, float distance) {
    double extrusion = Extrude(move, distance);
    Append(move, MakeCommand(LinearMove, to, feedRate, extrusion));
}

// The speeds follow the line from -> to; the filament of its first part is
// measured from start, where the nozzle is.
void EmitAcceleratedMove(MoveContext& move, const Vector3f& from, const Vector3f& to, float length,
                         float accelerationDistance, float minSpeedXY, float maxSpeedXY, const Vector3f& start) {
    Vector3f direction = (to - from).normalized();
    Append(move, MakeCommand(SetSpeed, start, minSpeedXY, move.incrementalE ? move.E : 0.0));
    if (2 * accelerationDistance > length) {
        // Too short to reach full speed: speed up to the middle, slow down after it.
        Vector3f middle = (from + to) / 2;
        float half = (middle - from).length();
        float peak = minSpeedXY + (maxSpeedXY - minSpeedXY) * (length * 0.5f / accelerationDistance);
        AppendLinearMove(move, middle, peak, (middle - move.state.LastCommand.Position).length());
        AppendLinearMove(move, to, minSpeedXY, half);
        return;
    }
    Vector3f cruiseStart = from + direction * accelerationDistance;
    Vector3f cruiseEnd = to - direction * accelerationDistance;
    AppendLinearMove(move, cruiseStart, maxSpeedXY, (cruiseStart - move.state.LastCommand.Position).length());
    AppendLinearMove(move, cruiseEnd, maxSpeedXY, (cruiseEnd - cruiseStart).length());
    AppendLinearMove(move, to, minSpeedXY, (to - cruiseEnd).length());
}

// Firmware that switches the extruder itself: the extrusion is not counted.
void EmitSwitchedMove(MoveContext& move, const Vector3f& from, const Vector3f& to, float minSpeedXY) {
    Append(move, MakeCommand(ExtruderOff, from, 0, move.E));
    Append(move, MakeCommand(LinearMove3D, from, minSpeedXY, move.E));
    Append(move, MakeCommand(ExtruderOn, from, 0, move.E));
    Append(move, MakeCommand(LinearMove3D, to, minSpeedXY, move.E));
    Append(move, MakeCommand(ExtruderOff, to, 0, move.E));
}

void EmitPlainMove(MoveContext& move, const Vector3f& from, const Vector3f& to, float z, float maxSpeedXY) {
    if (move.state.LastCommand.FeedRate != maxSpeedXY)
        Append(move, MakeCommand(SetSpeed, Vector3f(from.x, from.y, z), maxSpeedXY, move.E));
    AppendLinearMove(move, to, maxSpeedXY, (to - move.state.LastCommand.Position).length());
}

// The path points of a layer: infill lines first, then every shell edge as a
// line of its own, then the rated lines; entries 2i and 2i + 1 are the ends
// of line i.
std::vector<Vector3f> CollectPathPoints(const CuttingPlane& plane, const std::vector<Vector2f>& infill,
                                        const std::vector<RatedLine>& ratedLines, float z) {
    std::vector<Vector3f> points;
    std::size_t pairedInfill = infill.size() - infill.size() % 2;
    for (std::size_t i = 0; i < pairedInfill; ++i) points.emplace_back(infill[i].x, infill[i].y, z);
    for (const Polygon& polygon : plane.offsetPolygons) {
        std::size_t n = polygon.points.size();
        for (std::size_t j = 0; j < n; ++j) {
            const Vector2f& a = polygon.points[j];
            const Vector2f& b = polygon.points[(j + 1) % n];
            points.emplace_back(a.x, a.y, z);
            points.emplace_back(b.x, b.y, z);
        }
    }
    for (const RatedLine& line : ratedLines) {
        points.emplace_back(line.from.x, line.from.y, z);
        points.emplace_back(line.to.x, line.to.y, z);
    }
    return points;
}

int OtherEnd(int index) { return index % 2 == 0 ? index + 1 : index - 1; }

// Pulls the filament back and pushes it again: moves of E alone, in place,
// at the retraction speed.  They are not the emitter's LastCommand, whose
// feed rate is the one the moves run at.
struct RetractionMoves {
    LayerPathState& state;
    std::vector<GCodeCommand>& commands;
    double& E;
    bool incrementalE;
    Retraction settings;

    void Retract(const Vector3f& at) {
        if (settings.length <= 0 || state.RetractedLength > 0) return;
        state.RetractedLength = settings.length;
        MoveFilament(at, -state.RetractedLength);
    }
    void Unretract(const Vector3f& at) {
        if (state.RetractedLength <= 0) return;
        MoveFilament(at, state.RetractedLength);
        state.RetractedLength = 0;
    }
    void MoveFilament(const Vector3f& at, double amount) {
        E = incrementalE ? E + amount : amount;
        commands.push_back(MakeCommand(FilamentMove, at, settings.speed, E));
    }
};

}  // namespace

int FindNearestUnused(const std::vector<Vector3f>& points, const std::vector<bool>& used, const Vector3f& p) {
    float best = 1000000;
    int result = -1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i < used.size() && used[i]) continue;
        float distance = (points[i] - p).length();
        if (distance < best) {
            best = distance;
            result = static_cast<int>(i);
        }
    }
    return result;
}

void EmitMove(LayerPathState& state, const Vector3f& from, const Vector3f& to, double extrusionFactor, float z,
              const MoveSettings& settings, std::vector<GCodeCommand>& commands, double& E) {
    float length = (to - from).length();
    Vector3f start = state.NozzleKnown ? Vector3f(state.Nozzle.x, state.Nozzle.y, from.z) : from;
    // Short moves are left out only until the nozzle would go 0.05 or more:
    // a small loop of short edges is still printed.
    float reach = !state.NozzleKnown ? length : (to - start).length();
    if (reach < 0.05f || start == to || from == to) return;
    state.LastCommand.Position = start;
    MoveContext move{state, commands, E, extrusionFactor, settings.incrementalE};
    if (settings.acceleration)
        EmitAcceleratedMove(move, from, to, length, settings.accelerationDistance, settings.minSpeedXY,
                            settings.maxSpeedXY, start);
    else if (settings.use3DGcode)
        EmitSwitchedMove(move, from, to, settings.minSpeedXY);
    else
        EmitPlainMove(move, start, to, z, settings.maxSpeedXY);
}

void MakeLayerGCode(LayerPathState& state, double& E, const CuttingPlane& plane,
                    const std::vector<Vector2f>& infill, std::vector<GCodeCommand>& commands, float z,
                    const LayerPathSettings& settings, const std::vector<RatedLine>& ratedLines) {
    const MoveSettings& moves = settings.move;
    state.LastPosition.z = z;
    if (state.LastLayerZ == 0) state.LastLayerZ = z;

    NearestUnusedFinder nearest(CollectPathPoints(plane, infill, ratedLines, z));
    const std::vector<Vector3f>& path = nearest.Points();
    // The rated lines are the last of the path.
    std::size_t firstRated = path.size() / 2 - ratedLines.size();
    auto rateOf = [&](int point) {
        std::size_t line = static_cast<std::size_t>(point) / 2;
        return line < firstRated ? settings.extrusionFactor : ratedLines[line - firstRated].extrusionFactor;
    };
    int i = nearest.Find(state.LastPosition);
    RetractionMoves filament{state, commands, E, moves.incrementalE,
                             moves.use3DGcode ? Retraction{} : settings.retraction};
    // The nozzle rises to a layer with lines with the filament pulled back.
    if (i != -1) filament.Retract(Vector3f(state.LastPosition.x, state.LastPosition.y, state.LastLayerZ));

    // The renderer replaces the positions of the speed commands and the x, y
    // of the layer change by the previous command's.
    commands.push_back(MakeCommand(SetSpeed, Vector3f(0, 0, state.LastLayerZ), settings.speedZ, E));
    commands.push_back(MakeCommand(LayerChange, Vector3f(0, 0, z), settings.speedZ, E));
    commands.push_back(MakeCommand(SetSpeed, Vector3f(0, 0, state.LastLayerZ), moves.minSpeedXY, E));

    if (i == -1) return;
    nearest.MarkUsed(i);
    for (;;) {
        if (path[i] != state.LastPosition) {
            bool longTravel = (path[i] - state.LastPosition).length() > filament.settings.minTravel;
            if (longTravel) filament.Retract(state.LastPosition);
            EmitMove(state, state.LastPosition, path[i], 0, z, moves, commands, E);
        }
        state.LastPosition = path[i];
        nearest.MarkUsed(i);
        i = OtherEnd(i);
        nearest.MarkUsed(i);
        filament.Unretract(state.LastPosition);
        EmitMove(state, state.LastPosition, path[i], rateOf(i), z, moves, commands, E);
        state.LastPosition = path[i];
        i = nearest.Find(state.LastPosition);
        if (i == -1) break;
        nearest.MarkUsed(i);
    }
    state.LastLayerZ = z;
}
