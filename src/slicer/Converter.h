#pragma once

#include <string>

#include "slicer/LayerPath.h"

class ProcessController;
class Progress;

// Turns the whole project of a settings record into G-code, layer by layer.
// The emitter's state (last position, last layer height, last command)
// belongs to the converter and carries over from one conversion to the next;
// two converters do not share it.
class Converter {
public:
    // Replaces settings.gcode.Commands and printOffset, then replaces output by
    // the rendered text with the start, layer and end texts.  progress, when
    // given, follows the slice height up to projectMax.z and lets events run
    // once per layer.
    void ConvertToGCode(ProcessController& settings, std::string& output, const std::string& startText,
                        const std::string& layerText, const std::string& endText, Progress* progress = nullptr);

    LayerPathState state;
};
