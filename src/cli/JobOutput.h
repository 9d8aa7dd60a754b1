#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cli/StdoutToStderr.h"

// Where a command writes the job it made: the file named on the command
// line or, named "-", the standard output.  The standard output then holds
// the job alone: while the JobOutput lives, everything else written there
// goes to standard error, each line in its place among standard error's.
class JobOutput {
public:
    // Made before anything is written to the standard output.
    explicit JobOutput(const std::string& path);

    // Says on standard error which file and why when it cannot write.
    bool Write(const std::string& bytes);

    // Whether the job can be written as it is made, by WriteBy: it goes to
    // a file or a device named on the command line, not to the standard
    // output, where a job given up half-way could not be taken back.
    bool InPieces() const;
    // Writes what produce writes to the descriptor it is handed
    // (WriteOutputFileBy).
    bool WriteBy(const std::function<bool(int descriptor)>& produce);

private:
    std::string path_;
    std::unique_ptr<StdoutToStderr> elseToStderr_;
};
