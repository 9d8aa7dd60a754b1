#pragma once

#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "gcode/GCodeCommand.h"
#include "geometry/Vector3f.h"

class Alerts;
class GCodeText;
class InputFile;

// The command list of a print job, with the bounds of the last file read.
class GCode {
public:
    std::vector<GCodeCommand> Commands;
    Vector3f BoundsMin{1e8f, 1e8f, 1e8f};
    Vector3f BoundsMax{-1e8f, -1e8f, -1e8f};
    Vector3f BoundsCenter{0, 0, 0};

    // Whether the bounds hold a file's box (a file with a move was read).
    bool HasBounds() const { return BoundsMin.x <= BoundsMax.x; }

    // Replaces the commands, the bounds and (when given) the G-code text by
    // the content of a G-code file.  Only a regular file is read.  Returns
    // why the file was not read (it cannot be opened, it is not a regular
    // file, the memory ran out), leaving no commands and no text; empty
    // when it was read.
    std::string Read(const std::string& fileName, GCodeText* text);

    // Appends the rendering of Commands to text; may change stored
    // LayerChange and SetSpeed commands.
    void RenderText(std::string& text, const std::string& startText, const std::string& layerText,
                    const std::string& endText, bool incrementalE);

private:
    // The commands and (when given) the text of an open file.
    void ReadCommands(InputFile& file, GCodeText* text);
};

// Renders commands one after the other, as RenderText renders the whole
// list between its start and end texts: the lines of a list rendered in
// pieces are the lines of the list rendered whole.
class GCodeRenderer {
public:
    GCodeRenderer(const std::string& layerText, bool incrementalE);

    // Appends the line (if any) of command, which may change the command as
    // RenderText does; next is the command after it, null when there is none.
    void Render(std::string& text, GCodeCommand& command, const GCodeCommand* next);

private:
    const std::string& layerText_;
    bool incrementalE_;
    Vector3f lastPosition_{-10, -10, -10};
    double lastExtrusion_ = -10;
    bool first_ = true;
    GCodeKind previousKind_ = LinearMove;
};

// Writes the G-code text to a file; failures go to the alerts ("error
// creating file" when no file can be made in its folder, "while writing
// file" for every later failure, the old file then kept).  Returns whether
// the file was written; the caller then asks the view to redraw, in every
// case.  write is how the bytes reach the file (tests put failures there).
bool SaveResultText(const std::string& fileName, const GCodeText& text, Alerts* alerts,
                    const WriteToDescriptor& write = WriteAllBytes);
