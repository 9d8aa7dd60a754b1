#pragma once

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

private:
    std::string path_;
    std::unique_ptr<StdoutToStderr> elseToStderr_;
};
