/*
 * Turns each file's layer and chain counts into readable messages, keeping the report's order; a
 * file adds none, one or two lines.
 */
#include "slicer/ConversionSummary.h"

std::vector<std::string> ConversionSummary(const std::vector<ConversionResult::FileReport>& report) {
    std::vector<std::string> lines;
    for (const ConversionResult::FileReport& file : report) {
        if (file.layersEmpty > 0)
            lines.push_back(file.location + ": " + std::to_string(file.layersEmpty) + " of " +
                            std::to_string(file.layersReached) +
                            " layers print nothing, although the model reaches them");
        // Either count alone brings up the line, so the other may read 0: 2 closed and 0 dropped
        // still ends in "0 that could not be closed were left out".
        if (file.chainsClosed > 0 || file.chainsDropped > 0)
            lines.push_back(file.location + ": the mesh has holes; " + std::to_string(file.chainsClosed) +
                            " open outlines of its layers were closed, " + std::to_string(file.chainsDropped) +
                            " that could not be closed were left out");
    }
    return lines;
}
