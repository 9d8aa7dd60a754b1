#pragma once

#include <unistd.h>

// While it lives, everything written to standard output (by the C library
// or by C++ streams) goes to standard error instead.
class StdoutToStderr {
public:
    StdoutToStderr();
    ~StdoutToStderr();
    StdoutToStderr(const StdoutToStderr&) = delete;
    StdoutToStderr& operator=(const StdoutToStderr&) = delete;

    // Where standard output went before.
    int ReplacedStdout() const { return savedStdout_ >= 0 ? savedStdout_ : STDOUT_FILENO; }

private:
    int savedStdout_;
};
