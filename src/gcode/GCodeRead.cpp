/*
 * Loads a G-code file into the command list, line by line, and tracks the box its moves span. Each
 * line is split into tokens, the first token picks the kind of command, and the others overwrite
 * fields of a command that starts at the last kept position. Lines that are not taken as commands
 * still go to the text port. A failure leaves both the list and the text port empty and comes back
 * as a message; success is the empty string.
 */
#include <algorithm>
#include <cctype>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "files/InputFile.h"
#include "gcode/GCode.h"
#include "gcode/ParseFloat.h"
#include "ports/GCodeText.h"

namespace {

// The white-space separated tokens of a line, as views into it.
void SplitTokens(const std::string& line, std::vector<std::string_view>& tokens) {
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) tokens.emplace_back(line.data() + start, i - start);
    }
}

bool Contains(std::string_view token, const char* part) { return token.find(part) != std::string_view::npos; }

// Reads the X, Y, Z, E and F words of a move; each test is independent, so a
// token holding several letters sets several fields.
void ReadWords(const std::vector<std::string_view>& tokens, GCodeCommand& command) {
    for (std::size_t t = 1; t < tokens.size(); ++t) {
        std::string_view token = tokens[t];
        // SplitTokens yields no empty token, so substr(1) cannot throw. A bare letter leaves an
        // empty text, which ParseFloat reads as -1.
        std::string_view number = token.substr(1);
        if (Contains(token, "X")) command.Position.x = ParseFloat(number);
        if (Contains(token, "Y")) command.Position.y = ParseFloat(number);
        if (Contains(token, "Z")) command.Position.z = ParseFloat(number);
        if (Contains(token, "E")) command.Extrusion = ParseFloat(number);
        if (Contains(token, "F")) command.FeedRate = ParseFloat(number);
    }
}

void Widen(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& p) {
    for (int axis = 0; axis < 3; ++axis) {
        boundsMin[axis] = std::min(boundsMin[axis], p[axis]);
        boundsMax[axis] = std::max(boundsMax[axis], p[axis]);
    }
}

}  // namespace

std::string GCode::Read(const std::string& fileName, GCodeText* text) {
    Commands.clear();
    if (text) text->Clear();

    InputFile file(fileName);
    if (!file.file()) return file.why();
    try {
        ReadCommands(file, text);
    } catch (const std::bad_alloc&) {
        // Assigning a new vector gives the memory back, where clear() would keep the capacity; the
        // message built below needs some.
        Commands = std::vector<GCodeCommand>();
        if (text) text->Clear();
        return OutOfMemoryWhileReading(file.size());
    }
    // The reading loop ends the same way at the end of the file and at an error, so only this test
    // tells a complete list from a cut-off one.
    if (!file.failed()) return "";
    Commands.clear();
    if (text) text->Clear();
    return "read error";
}

void GCode::ReadCommands(InputFile& file, GCodeText* text) {
    Vector3f position(0, 0, 0);
    // The bounds start inside out so that the first move sets both. Without moves they stay so,
    // and the center comes out as 0.
    BoundsMin = Vector3f(1e8f, 1e8f, 1e8f);
    BoundsMax = Vector3f(-1e8f, -1e8f, -1e8f);

    // The text port gets the whole file in one piece; a window's editor
    // buffer would otherwise redraw once per line.
    std::string shownText;
    std::string line;
    // The tokens point into line, so they hold only until the next ReadLine.
    std::vector<std::string_view> tokens;
    while (file.ReadLine(line)) {
        if (text) {
            shownText += line;
            shownText += '\n';
        }
        SplitTokens(line, tokens);
        if (tokens.empty() || Contains(tokens[0], ";")) continue;

        GCodeCommand command;
        // An axis the move leaves out keeps its last value: after X10 Y20, a line with only X15
        // goes to 15, 20. E and F are not carried over this way.
        command.Position = position;
        if (Contains(tokens[0], "G21")) {
            command.Kind = Millimetres;
            Commands.push_back(command);
            continue;
        }
        if (Contains(tokens[0], "G1"))
            command.Kind = LinearMove;
        else if (Contains(tokens[0], "G0"))
            command.Kind = RapidMove;
        else
            continue;

        ReadWords(tokens, command);
        // A move dropped here must not touch position or the bounds, so the next one continues
        // from the last kept move.
        if (command.Position.x < -100 || command.Position.y < -100) continue;
        position = command.Position;
        Widen(BoundsMin, BoundsMax, position);
        Commands.push_back(command);
    }
    if (text) text->Append(shownText);
    BoundsCenter = (BoundsMin + BoundsMax) / 2;
}
