#include "gcode/GCode.h"
#include "gcode/NumberFormat.h"

namespace {

// What the previous rendered move left behind; the words of a LinearMove are
// written only when they differ from it.
struct RenderState {
    Vector3f position{-10, -10, -10};
    float extrusion = -10;
};

void AppendComment(std::string& line, const GCodeCommand& command) {
    if (!command.Comment.empty()) line += " ;" + command.Comment;
}

std::string RenderRapidMove(const GCodeCommand& c) {
    return "G0 X" + FormatNumber(c.Position.x) + " Y" + FormatNumber(c.Position.y) + " Z" +
           FormatNumber(c.Position.z) + " E0\n";
}

std::string RenderLinearMove3D(const GCodeCommand& c) {
    std::string line = "G1 X" + FormatNumber(c.Position.x) + " Y" + FormatNumber(c.Position.y) + " Z" +
                       FormatNumber(c.Position.z) + " F" + FormatNumber(c.FeedRate);
    AppendComment(line, c);
    return line + "\n";
}

std::string RenderLinearMove(const GCodeCommand& c, const RenderState& last, bool incrementalE) {
    static const char* const axisWords[3] = {"X", "Y", "Z"};
    std::string line = "G1 ";
    for (int axis = 0; axis < 3; ++axis)
        if (c.Position[axis] != last.position[axis]) line += axisWords[axis] + FormatNumber(c.Position[axis]) + " ";
    if (c.Extrusion != last.extrusion && (incrementalE || c.Extrusion != 0))
        line += "E" + FormatNumber(c.Extrusion) + " ";
    line += "F" + FormatNumber(c.FeedRate);
    AppendComment(line, c);
    return line + "\n";
}

bool IsExtruderSwitch(GCodeKind kind) { return kind == ExtruderOn || kind == ExtruderOff; }

}  // namespace

void GCode::RenderText(std::string& text, const std::string& startText, const std::string& layerText,
                       const std::string& endText, bool incrementalE) {
    text += startText + "\n";
    RenderState last;
    auto moveTo = [&last](const GCodeCommand& c) {
        last.position = c.Position;
        last.extrusion = c.Extrusion;
    };
    for (std::size_t i = 0; i < Commands.size(); ++i) {
        GCodeCommand& command = Commands[i];
        switch (command.Kind) {
        case RapidMove:
            text += RenderRapidMove(command);
            moveTo(command);
            break;
        case LinearMove3D:
            text += RenderLinearMove3D(command);
            moveTo(command);
            break;
        case ExtruderOn:
            if (!(i > 0 && Commands[i - 1].Kind == ExtruderOff)) text += "M101\n";
            break;
        case ExtruderOff:
            if (!(i > 0 && i + 1 < Commands.size() && IsExtruderSwitch(Commands[i + 1].Kind))) text += "M103\n";
            break;
        case SelectTool0:
            text += "T0\n";
            break;
        case SetSpeed:
            command.Position = last.position;
            command.Extrusion = last.extrusion;
            text += RenderLinearMove(command, last, incrementalE);
            moveTo(command);
            break;
        case LayerChange:
            command.Position.x = last.position.x;
            command.Position.y = last.position.y;
            text += RenderLinearMove(command, last, incrementalE);
            moveTo(command);
            text += layerText + "\n";
            break;
        case LinearMove:
            text += RenderLinearMove(command, last, incrementalE);
            moveTo(command);
            break;
        default:
            break;
        }
    }
    text += endText + "\n";
}
