#pragma once

#include <string>
#include <vector>

#include "gcode/GCodeCommand.h"
#include "geometry/Vector3f.h"

class Alerts;
class GCodeText;

// The command list of a print job, with the bounds of the last file read.
class GCode {
public:
    std::vector<GCodeCommand> Commands;
    Vector3f BoundsMin{1e8f, 1e8f, 1e8f};
    Vector3f BoundsMax{-1e8f, -1e8f, -1e8f};
    Vector3f BoundsCenter{0, 0, 0};

    // Replaces the commands, the bounds and (when given) the G-code text by
    // the content of a G-code file.
    void Read(const std::string& fileName, GCodeText* text);

    // Appends the rendering of Commands to text; may change stored
    // LayerChange and SetSpeed commands.
    void RenderText(std::string& text, const std::string& startText, const std::string& layerText,
                    const std::string& endText, bool incrementalE);
};

// Writes the G-code text to a file; failures go to the alerts.  Returns
// whether the file was written.
bool SaveResultText(const std::string& fileName, const GCodeText& text, Alerts* alerts);
