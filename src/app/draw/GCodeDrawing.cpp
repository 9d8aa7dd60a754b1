#include "app/draw/GCodeDrawing.h"

#include <GL/gl.h>

#include "app/draw/WireBox.h"
#include "gcode/GCode.h"
#include "geometry/HsvToRgb.h"
#include "settings/ProcessController.h"

namespace {

RgbColor Scaled(const RgbColor& c, float factor) { return {c.r * factor, c.g * factor, c.b * factor}; }

void Line(const Vector3f& from, const RgbColor& fromColour, const Vector3f& to, const RgbColor& toColour) {
    glBegin(GL_LINES);
    glColor3f(fromColour.r, fromColour.g, fromColour.b);
    glVertex3f(from.x, from.y, from.z);
    glColor3f(toColour.r, toColour.g, toColour.b);
    glVertex3f(to.x, to.y, to.z);
    glEnd();
}

}  // namespace

void DrawGCode(const GCode& gcode, const ProcessController& s) {
    const std::vector<GCodeCommand>& commands = gcode.Commands;
    size_t n = commands.size();
    size_t first = static_cast<size_t>(static_cast<double>(n) * s.GCodeDrawStart);
    size_t end = static_cast<size_t>(static_cast<double>(n) * s.GCodeDrawEnd);
    RgbColor extrude = HsvToRgb(s.GCodeExtrudeHue, s.GCodeExtrudeSat, s.GCodeExtrudeVal);
    RgbColor move = HsvToRgb(s.GCodeMoveHue, s.GCodeMoveSat, s.GCodeMoveVal);
    const RgbColor red{1, 0, 0}, green{0, 1, 0};

    Vector3f pen;
    RgbColor previous;
    float lastE = 0;
    bool extruderOn = false;
    for (size_t i = first; i < end && i < n; ++i) {
        const GCodeCommand& command = commands[i];
        bool last = i + 1 == end;
        switch (command.Kind) {
        case RapidMove:
            glLineWidth(1);
            Line(pen, {0.75f, 0, 0}, command.Position, {0.75f, 0, 0});
            break;
        case LinearMove: {
            glLineWidth(3);
            bool travel = command.Extrusion == lastE;
            float factor = command.FeedRate / s.MaxPrintSpeedXY * (travel ? 0.5f : 1.0f);
            if (!s.LuminanceShowsSpeed) factor = 1;
            RgbColor colour = Scaled(travel ? move : extrude, factor);
            if (!s.LuminanceShowsSpeed) previous = colour;
            if (last)
                Line(pen, red, command.Position, red);
            else
                Line(pen, previous, command.Position, colour);
            previous = colour;
            lastE = command.Extrusion;
            break;
        }
        case LinearMove3D: {
            RgbColor colour = extruderOn ? extrude : move;
            glLineWidth(3);
            Line(pen, last ? green : colour, command.Position, last ? green : colour);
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
        if (command.Kind != ExtruderOn && command.Kind != ExtruderOff) pen = command.Position;
    }
    glLineWidth(1);
    DrawWireBox(gcode.BoundsMin, gcode.BoundsMax);
}
