/*
 * Writes the command list as G-code text, one command at a time and in order. The renderer
 * remembers the position and E of the last move, and words that would repeat them are left out of
 * linear moves, so one renderer must see the whole list from its start. Some kinds carry no
 * position of their own; rendering fills it into the command itself, so the list is changed as
 * well as written.
 */
#include "gcode/GCode.h"
#include "gcode/NumberFormat.h"

namespace {

// What the previous rendered move left behind; the words of a LinearMove are
// written only when they differ from it.
struct RenderState {
    Vector3f position{-10, -10, -10};
    double extrusion = -10;
};

void AppendNumber(std::string& text, const char* word, float value) {
    text += word;
    text += FormatGCodeNumber(value);
}

void AppendCommentAndEnd(std::string& text, const GCodeCommand& command) {
    if (!command.Comment.empty()) {
        text += " ;";
        text += command.Comment.Text();
    }
    text += '\n';
}

void RenderRapidMove(std::string& text, const GCodeCommand& c) {
    AppendNumber(text, "G0 X", c.Position.x);
    AppendNumber(text, " Y", c.Position.y);
    AppendNumber(text, " Z", c.Position.z);
    text += " E0\n";
}

// Writes all three axes whether they changed or not, and no E: for these moves M101 and M103
// switch the extruder.
void RenderLinearMove3D(std::string& text, const GCodeCommand& c) {
    AppendNumber(text, "G1 X", c.Position.x);
    AppendNumber(text, " Y", c.Position.y);
    AppendNumber(text, " Z", c.Position.z);
    AppendNumber(text, " F", c.FeedRate);
    AppendCommentAndEnd(text, c);
}

// Going from 10, 20, 0.3 to 15, 20, 0.3 with a new E of 1.5 at 1800 gives "G1 X15 E1.5 F1800". F
// is written even when it has not changed.
void RenderLinearMove(std::string& text, const GCodeCommand& c, const RenderState& last, bool incrementalE) {
    static const char* const axisWords[3] = {"X", "Y", "Z"};
    text += "G1 ";
    for (int axis = 0; axis < 3; ++axis) {
        if (c.Position[axis] == last.position[axis]) continue;
        AppendNumber(text, axisWords[axis], c.Position[axis]);
        text += ' ';
    }
    // A running total is written when it moved; a move's own amount
    // whenever the move has one (two equal amounts in a row are two moves).
    // The speed and layer commands carry the last amount, not one of theirs.
    bool writeE = incrementalE ? c.Extrusion != last.extrusion : c.Kind == LinearMove && c.Extrusion != 0;
    if (writeE) {
        text += 'E';
        text += FormatExtrusion(c.Extrusion);
        text += ' ';
    }
    AppendNumber(text, "F", c.FeedRate);
    AppendCommentAndEnd(text, c);
}

void RenderFilamentMove(std::string& text, const GCodeCommand& c) {
    text += "G1 E";
    text += FormatExtrusion(c.Extrusion);
    AppendNumber(text, " F", c.FeedRate);
    AppendCommentAndEnd(text, c);
}

bool IsExtruderSwitch(GCodeKind kind) { return kind == ExtruderOn || kind == ExtruderOff; }

}  // namespace

GCodeRenderer::GCodeRenderer(const std::string& layerText, bool incrementalE)
    : layerText_(layerText), incrementalE_(incrementalE) {}

// The state is copied before anything is written, so each case compares with the move before this
// command, and moveTo then stores this one for the next call.
void GCodeRenderer::Render(std::string& text, GCodeCommand& command, const GCodeCommand* next) {
    RenderState last{lastPosition_, lastExtrusion_};
    auto moveTo = [this](const GCodeCommand& c) {
        lastPosition_ = c.Position;
        lastExtrusion_ = c.Extrusion;
    };
    switch (command.Kind) {
    case RapidMove:
        RenderRapidMove(text, command);
        moveTo(command);
        break;
    case LinearMove3D:
        RenderLinearMove3D(text, command);
        moveTo(command);
        break;
    case ExtruderOn:
        // Past the first command, an Off with an On right after it writes neither M103 nor M101,
        // so the extruder runs on from one path to the next. The Off looks ahead at next, the On
        // looks back at previousKind_; the two tests must be changed together.
        if (!(!first_ && previousKind_ == ExtruderOff)) text += "M101\n";
        break;
    case ExtruderOff:
        if (!(!first_ && next && IsExtruderSwitch(next->Kind))) text += "M103\n";
        break;
    case SelectTool0:
        text += "T0\n";
        break;
    case SetSpeed:
        // With the last position and E filled in, no axis and no E word differs, and only the
        // speed is left, as in "G1 F1800".
        command.Position = last.position;
        command.Extrusion = last.extrusion;
        RenderLinearMove(text, command, last, incrementalE_);
        moveTo(command);
        break;
    case LayerChange:
        // X and Y are taken from the last move, so the line moves only in Z; the layer text
        // follows on a line of its own.
        command.Position.x = last.position.x;
        command.Position.y = last.position.y;
        RenderLinearMove(text, command, last, incrementalE_);
        moveTo(command);
        text += layerText_ + "\n";
        break;
    case LinearMove:
        RenderLinearMove(text, command, last, incrementalE_);
        moveTo(command);
        break;
    case FilamentMove:
        // The nozzle stays where it is. E is stored by moveTo, so a running total goes on from
        // here in the next linear move.
        command.Position = last.position;
        RenderFilamentMove(text, command);
        moveTo(command);
        break;
    case SetFanSpeed:
        command.Position = last.position;  // where the view's pen stays
        // The fan speed travels in FeedRate and is cut to a whole number: 127.9 gives S127.
        text += "M106 S" + std::to_string(static_cast<int>(command.FeedRate)) + "\n";
        break;
    default:
        break;
    }
    first_ = false;
    previousKind_ = command.Kind;
}

void GCode::RenderText(std::string& text, const std::string& startText, const std::string& layerText,
                       const std::string& endText, bool incrementalE) {
    text += startText + "\n";
    GCodeRenderer renderer(layerText, incrementalE);
    // The last command gets a null next, so an Off at the end of a longer list still writes its
    // M103.
    for (std::size_t i = 0; i < Commands.size(); ++i)
        renderer.Render(text, Commands[i], i + 1 < Commands.size() ? &Commands[i + 1] : nullptr);
    text += endText + "\n";
}
