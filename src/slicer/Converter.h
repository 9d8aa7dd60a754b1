#pragma once

#include <string>
#include <vector>

#include "slicer/LayerPath.h"

class ProcessController;
class Progress;

// Turns the whole project of a settings record into G-code, layer by layer.
// The emitter's state (last position, last layer height, last command)
// belongs to the converter and carries over from one conversion to the next;
// two converters do not share it.
class Converter {
public:
    // Refuses (see refusal) a project or settings that cannot be printed.
    // Otherwise replaces settings.gcode.Commands and printOffset, then replaces output by
    // the rendered text with the start, layer and end texts.  progress, when
    // given, follows the slice height up to projectMax.z and lets events run
    // once per layer.
    void ConvertToGCode(ProcessController& settings, std::string& output, const std::string& startText,
                        const std::string& layerText, const std::string& endText, Progress* progress = nullptr);

    LayerPathState state;

    // Why the last conversion was refused (ReasonsNotToConvert, or commands
    // that came out unsound), one message each; empty when it ran.  A
    // refused conversion leaves no commands and an empty output.
    std::vector<std::string> refusal;

    // What a printer would make of the last conversion's G-code (WarningsBeforePrinting); empty when nothing.
    std::vector<std::string> warnings;

    // How many threads compute the layers' geometry (cut, link, shrink,
    // infill); 0: one per core.  The commands are emitted in order on the
    // calling thread whatever the count, so the G-code does not depend on it.
    int threads = 0;

    // For every model file of the last conversion, in project order (the
    // files of object 0, then of object 1, ...): how many layers reach into
    // the file's height and how many of those print nothing for it (a cut
    // that never linked, or a shell too thin or too small to trace), and
    // how many layers print anything of it at all.  Of the open chains in
    // the cuts of its printed layers (a mesh with holes): how many were
    // closed and how many were left out.
    struct FileReport {
        std::string location;
        int layersReached = 0;
        int layersEmpty = 0;
        int layersPrinted = 0;
        int chainsClosed = 0;
        int chainsDropped = 0;
    };
    std::vector<FileReport> report;
};
