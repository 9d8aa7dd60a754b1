#pragma once

#include <string>

#include "slicer/ConversionResult.h"
#include "slicer/LayerPath.h"

class ProcessController;
class Progress;
class Project;

// Turns the whole project into G-code, layer by layer, under the settings.
// The emitter's state (last position, last layer height, last command)
// belongs to the converter and carries over from one conversion to the next;
// two converters do not share it.
class Converter {
public:
    // Refuses (see ConversionResult::refusal) a project or settings that
    // cannot be printed.  Otherwise returns the commands, the print offset
    // they were placed at and their text rendered with the start, layer and
    // end texts.  progress, when given, follows the slice height up to
    // projectMax.z and lets events run once per layer.
    ConversionResult ConvertToGCode(const ProcessController& settings, const Project& project,
                                    const std::string& startText, const std::string& layerText,
                                    const std::string& endText, Progress* progress = nullptr);

    LayerPathState state;

    // How many threads compute the layers' geometry (cut, link, shrink,
    // infill); 0: one per core.  The commands are emitted in order on the
    // calling thread whatever the count, so the G-code does not depend on it.
    int threads = 0;
};
