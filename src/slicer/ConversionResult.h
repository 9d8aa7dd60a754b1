#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "gcode/GCode.h"
#include "geometry/Vector3f.h"

// What one conversion made of a project: its commands, where it placed the
// print, the rendered text, and what the user should hear about it.
struct ConversionResult {
    // The commands, in order.  The bounds are a fresh buffer's: only reading
    // a file sets them.
    GCode gcode;
    // PrintMargin, plus RaftSize on x and y under a raft: where the models
    // and the raft were placed.
    Vector3f printOffset;
    // The commands rendered with the start, layer and end texts.
    std::string text;
    // How many commands the conversion made; with the text put out in
    // pieces (Converter::textOut) neither the commands nor the text are kept.
    size_t commandCount = 0;

    // Why the conversion was refused (ReasonsNotToConvert, or commands that
    // came out unsound), one message each; empty when it ran.  A refused
    // conversion leaves no commands and no text.
    std::vector<std::string> refusal;

    // What a printer would make of the G-code (WarningsBeforePrinting); empty when nothing.
    std::vector<std::string> warnings;

    // For every model file, in project order (the files of object 0, then of
    // object 1, ...): how many layers reach into the file's height and how
    // many of those print nothing for it (a cut that never linked, or a
    // shell too thin or too small to trace), and how many layers print
    // anything of it at all.  Of the open chains in the cuts of its printed
    // layers (a mesh with holes): how many were closed and how many were
    // left out.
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
