// The G-code reader on arbitrary files: the text port gets the file's lines
// with their line ends made plain, only the kinds a file can give come out,
// the bounds hold every move, and the commands render into text; the check
// before printing reads the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "TempFolder.h"
#include "gcode/GCode.h"
#include "gcode/PrintReadiness.h"
#include "ports/GCodeText.h"

namespace {

// The lines of the bytes, each without its "\r\n" or "\n" end, each then
// ended with "\n" (a last line without an end too).
std::string PlainLines(const std::string& bytes) {
    std::string text;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        if (end > start && bytes[end - 1] == '\r') --end;
        text.append(bytes, start, end - start);
        text += '\n';
        start = next;
    }
    return text;
}

size_t CountLines(const std::string& bytes) {
    size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    return lines + (!bytes.empty() && bytes.back() != '\n');
}

bool IsMove(GCodeKind kind) { return kind == LinearMove || kind == RapidMove; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempFolder folder("gcode");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    folder.Write("input.gcode", bytes);

    GCode gcode;
    StringGCodeText text;
    text.Append("left over from before");
    gcode.Read(folder.File("input.gcode"), &text);

    FUZZ_CHECK(text.Text() == PlainLines(bytes), "the text port got other text than the file's lines");
    FUZZ_CHECK(gcode.Commands.size() <= CountLines(bytes), "%zu commands from %zu lines", gcode.Commands.size(),
               CountLines(bytes));
    for (size_t i = 0; i < gcode.Commands.size(); ++i) {
        const GCodeCommand& command = gcode.Commands[i];
        FUZZ_CHECK(IsMove(command.Kind) || command.Kind == Millimetres, "command %zu has kind %d", i, command.Kind);
        FUZZ_CHECK(command.Comment.empty(), "command %zu has a comment", i);
        if (!IsMove(command.Kind)) continue;
        const Vector3f& p = command.Position;
        FUZZ_CHECK(p.x >= -100 && p.y >= -100, "move %zu kept at (%g, %g)", i, p.x, p.y);
        for (int axis = 0; axis < 3; ++axis)
            FUZZ_CHECK(gcode.BoundsMin[axis] <= p[axis] && p[axis] <= gcode.BoundsMax[axis],
                       "move %zu axis %d: %g outside [%g, %g]", i, axis, p[axis], gcode.BoundsMin[axis],
                       gcode.BoundsMax[axis]);
    }

    std::string rendered;
    gcode.RenderText(rendered, "", ";layer\n", "", size % 2 == 1);
    FUZZ_CHECK(rendered.size() <= 200 * (gcode.Commands.size() + 1), "%zu bytes rendered from %zu commands",
               rendered.size(), gcode.Commands.size());

    // What a printer would make of the same bytes: at most one warning of each kind.
    std::vector<std::string> warnings = WarningsBeforePrinting(bytes, PrintExpectation());
    FUZZ_CHECK(warnings.size() <= 3, "%zu warnings", warnings.size());
    for (const std::string& warning : warnings) FUZZ_CHECK(!warning.empty(), "an empty warning");
    return 0;
}
