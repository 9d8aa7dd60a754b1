#pragma once

#include <string>

#include "slicer/ConversionResult.h"
#include "slicer/LayerPath.h"

class ProcessController;
class Progress;
class Project;

// Takes the G-code text of a conversion a piece at a time, each piece whole
// lines, in order.
class TextPieces {
public:
    virtual ~TextPieces() = default;
    virtual void Take(const std::string& piece) = 0;
};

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
    // infill); 0: one per core the process may run on.  The commands are emitted in order on the
    // calling thread whatever the count, so the G-code does not depend on it.
    int threads = 0;

    // When set, one chunk of layers is emitted while the next chunk's
    // geometry is computed on other threads, so the settings and the project
    // must not change while a conversion runs, not even from events that
    // progress lets run.  The G-code is the same either way.
    bool overlap = true;

    // When set, the text goes there in pieces, a layer at a time, and every
    // command is dropped once it is rendered: the result then holds neither
    // the text nor the commands, and the memory a conversion takes no longer
    // grows with its length.  A conversion refused as unsound (see
    // FaultInCommands) has by then put out part of its text, which the
    // taker must drop.
    TextPieces* textOut = nullptr;
};
