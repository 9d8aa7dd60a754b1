#pragma once

// While it lives, everything written to standard output (by the C library
// or by C++ streams) goes to standard error instead.
class StdoutToStderr {
public:
    StdoutToStderr();
    ~StdoutToStderr();
    StdoutToStderr(const StdoutToStderr&) = delete;
    StdoutToStderr& operator=(const StdoutToStderr&) = delete;

private:
    int savedStdout_;
};
