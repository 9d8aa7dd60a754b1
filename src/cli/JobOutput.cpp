/*
 * Sends a finished job to a file or to standard output. The redirect object exists only for the
 * path "-", so testing it also tells the two cases apart.
 */
#include "cli/JobOutput.h"

#include <cstdio>

#include "cli/OutputFile.h"

JobOutput::JobOutput(const std::string& path) : path_(path) {
    if (path != "-") return;
    // Line by line, so that what goes to standard error keeps its order.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    elseToStderr_ = std::make_unique<StdoutToStderr>();
}

bool JobOutput::Write(const std::string& bytes) {
    if (!elseToStderr_) return WriteOutputFile(path_, bytes);
    // Standard output now leads to standard error, so the job goes to the saved original.
    return WriteToOpenFile(elseToStderr_->ReplacedStdout(), "the standard output", bytes);
}

bool JobOutput::InPieces() const { return !elseToStderr_ && !IsStandardOutput(path_); }

bool JobOutput::WriteBy(const std::function<bool(int descriptor)>& produce) {
    return WriteOutputFileBy(path_, produce);
}
