/*
 * Draws a chosen slice of a G-code program as coloured lines, with a box around its bounds.
 * DrawGCode asks ArraysOf for the line arrays, which are rebuilt only when the commands, the
 * relevant settings or the cache generation differ from the last build. Build walks the commands
 * once, tracking pen, colour and extruder state, and RunsOf then derives the strips from the
 * finished lines. DrawLines picks one of the two forms by the current drawing path, so both must
 * describe the same lines.
 */
#include "app/draw/GCodeDrawing.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "app/draw/ArrayDrawing.h"
#include "app/draw/DrawCaches.h"
#include "app/draw/DrawingPath.h"
#include "app/draw/WireBox.h"
#include "gcode/GCode.h"
#include "gcode/GCodeLayers.h"
#include "geometry/HsvToRgb.h"
#include "settings/ProcessController.h"

namespace {

RgbColor Scaled(const RgbColor& c, float factor) { return {c.r * factor, c.g * factor, c.b * factor}; }

// The lines of the chosen slice, colour and position per end, as
// glInterleavedArrays takes them: thin (rapid moves) and thick (the rest).
struct GCodeArrays {
    std::vector<float> key;
    // Address and length only identify the command list and are never used to read it. A change in
    // place can leave both equal, which is what the generation is for.
    const GCodeCommand* data = nullptr;
    size_t count = 0;
    std::uint64_t generation = 0;
    std::vector<float> thin, thick;
    LineRuns thinRuns, thickRuns;  // the same lines, for the fast path
};

void End(std::vector<float>& out, const RgbColor& c, const Vector3f& p) {
    out.insert(out.end(), {c.r, c.g, c.b, p.x, p.y, p.z});
}

// Everything the colours and the slice depend on.
std::vector<float> KeyOf(const ProcessController& s) {
    // A setting that Build or DrawnCommandsOf starts to read must be added here, or changing it
    // alone would leave the old lines on screen.
    return {s.GCodeDrawStart,   s.GCodeDrawEnd,   s.GCodeExtrudeHue, s.GCodeExtrudeSat,
            s.GCodeExtrudeVal,  s.GCodeMoveHue,   s.GCodeMoveSat,    s.GCodeMoveVal,
            s.MaxPrintSpeedXY,  s.LuminanceShowsSpeed ? 1.0f : 0.0f,
            static_cast<float>(s.GCodeDrawLayer), s.GCodeDrawOneLayer ? 1.0f : 0.0f};
}

// The slice runs from first to end; its lines are kept from `shown` on.
// The layer view narrows what is kept to the layer's commands, which are
// drawn as the slice draws them: from the same pen, in the same colours.
struct DrawnCommands {
    size_t first = 0, shown = 0, end = 0;
};

// With 1000 commands, a start of 0.25 and an end of 0.5, the slice is 250 to 500. A layer spanning
// 300 to 400 sets shown to 300 and end to 400, while the walk still begins at 250. A layer outside
// the slice leaves nothing to keep, and a layer setting of 0 or less, or no range found, keeps the
// whole slice.
DrawnCommands DrawnCommandsOf(const std::vector<GCodeCommand>& commands, const ProcessController& s) {
    size_t n = commands.size();
    DrawnCommands drawn;
    drawn.first = drawn.shown = static_cast<size_t>(static_cast<double>(n) * s.GCodeDrawStart);
    drawn.end = static_cast<size_t>(static_cast<double>(n) * s.GCodeDrawEnd);
    if (s.GCodeDrawLayer <= 0) return drawn;
    if (std::optional<CommandRange> layer = LayerViewCommands(FindLayers(commands), s.GCodeDrawLayer,
                                                              s.GCodeDrawOneLayer)) {
        drawn.shown = std::max(drawn.first, layer->first);
        drawn.end = std::min(drawn.end, layer->end);
    }
    return drawn;
}

void Build(GCodeArrays& arrays, const std::vector<GCodeCommand>& commands, const ProcessController& s) {
    arrays.thin.clear();
    arrays.thick.clear();
    size_t n = commands.size();
    DrawnCommands drawn = DrawnCommandsOf(commands, s);
    size_t first = drawn.first, end = drawn.end;
    RgbColor extrude = HsvToRgb(s.GCodeExtrudeHue, s.GCodeExtrudeSat, s.GCodeExtrudeVal);
    RgbColor move = HsvToRgb(s.GCodeMoveHue, s.GCodeMoveSat, s.GCodeMoveVal);
    const RgbColor red{1, 0, 0}, green{0, 1, 0}, rapid{0.75f, 0, 0};

    // Commands before the slice are not replayed, so pen, colour and extruder state start from
    // their defaults at its first command.
    Vector3f pen;
    RgbColor previous;
    float lastE = 0;
    bool extruderOn = false;
    // The check against n guards the list when the end setting is above 1.
    for (size_t i = first; i < end && i < n; ++i) {
        const GCodeCommand& command = commands[i];
        // The last command is drawn in red or green to mark where the slice stops. The layer view
        // has already narrowed end, so the mark then falls on the layer's last command.
        bool last = i + 1 == end;
        bool shown = i >= drawn.shown;
        auto line = [shown](std::vector<float>& out, const RgbColor& from, const Vector3f& a, const RgbColor& to,
                            const Vector3f& b) {
            // Commands ahead of the shown part still run through the switch for their effect on
            // pen and colour; only their lines are dropped.
            if (!shown) return;
            End(out, from, a);
            End(out, to, b);
        };
        switch (command.Kind) {
        case RapidMove:
            line(arrays.thin, rapid, pen, rapid, command.Position);
            break;
        case LinearMove: {
            // A move that leaves the extrusion value exactly as it was lays down no material and
            // counts as travel.
            bool travel = command.Extrusion == lastE;
            // At half the maximum speed an extruding move gets 0.5 and a travel move 0.25; when
            // luminance does not show speed, both are set to 1.
            float factor = command.FeedRate / s.MaxPrintSpeedXY * (travel ? 0.5f : 1.0f);
            if (!s.LuminanceShowsSpeed) factor = 1;
            RgbColor colour = Scaled(travel ? move : extrude, factor);
            // With speed shown, a line blends from the previous move's colour to its own.
            // Otherwise both ends get one colour, which also lets RunsOf join such lines into
            // strips.
            if (!s.LuminanceShowsSpeed) previous = colour;
            line(arrays.thick, last ? red : previous, pen, last ? red : colour, command.Position);
            previous = colour;
            lastE = command.Extrusion;
            break;
        }
        case LinearMove3D: {
            // Here the tracked extruder state picks the colour, not a change in the extrusion
            // value as for LinearMove.
            RgbColor colour = extruderOn ? extrude : move;
            line(arrays.thick, last ? green : colour, pen, last ? green : colour, command.Position);
            previous = colour;
            lastE = command.Extrusion;
            break;
        }
        case ExtruderOn:
        case LayerChange:
        case SetSpeed:
            extruderOn = true;
            break;
        case ExtruderOff:
            extruderOn = false;
            break;
        default:
            break;
        }
        // Switching the extruder leaves the pen in place. Other commands move it even when they
        // draw nothing, so the next line starts from their position.
        if (command.Kind != ExtruderOn && command.Kind != ExtruderOff) pen = command.Position;
    }
}

// There is one cache for the whole program: drawing two G-codes in turn rebuilds it each time, and
// the returned reference shows the new contents after the next call.
const GCodeArrays& ArraysOf(const GCode& gcode, const ProcessController& s) {
    static GCodeArrays arrays;
    std::vector<float> key = KeyOf(s);
    if (arrays.generation != DrawCacheGeneration() || arrays.key != key || arrays.data != gcode.Commands.data() ||
        arrays.count != gcode.Commands.size()) {
        Build(arrays, gcode.Commands, s);
        arrays.thinRuns = RunsOf(arrays.thin);
        arrays.thickRuns = RunsOf(arrays.thick);
        arrays.key = key;
        arrays.data = gcode.Commands.data();
        arrays.count = gcode.Commands.size();
        arrays.generation = DrawCacheGeneration();
    }
    return arrays;
}

void DrawLines(const std::vector<float>& ends, const LineRuns& runs, float width) {
    // Returning early also leaves the line width untouched, and keeps an empty array from reaching
    // the draw calls.
    if (ends.empty()) return;
    glLineWidth(width);
    if (CurrentDrawingPath() == DrawingPath::Fast && NewestArrays())
        DrawLineRuns(runs);
    else
        DrawInterleaved(GL_C3F_V3F, ends, GL_LINES);
}

}  // namespace

void DrawGCode(const GCode& gcode, const ProcessController& s) {
    const GCodeArrays& arrays = ArraysOf(gcode, s);
    if (CurrentDrawingPath() == DrawingPath::Fast) glDisable(GL_POINT_SMOOTH);
    // Setting up interleaved arrays enables client arrays and points them at the cached vectors.
    // Restoring the state keeps later drawing from reading those vectors, which a rebuild may
    // move.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    DrawLines(arrays.thin, arrays.thinRuns, 1);
    DrawLines(arrays.thick, arrays.thickRuns, 3);
    glPopClientAttrib();
    // The client attributes do not include the line width, so it is reset by hand; otherwise the
    // box would inherit the thick lines' width of 3.
    glLineWidth(1);
    if (gcode.HasBounds()) DrawWireBox(gcode.BoundsMin, gcode.BoundsMax);
}
