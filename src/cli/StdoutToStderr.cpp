/*
 * Swaps descriptor 1 for standard error and back, flushing both output layers before each switch
 * so that buffered text goes where it was meant to.
 */
#include "cli/StdoutToStderr.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

StdoutToStderr::StdoutToStderr() : savedStdout_(dup(STDOUT_FILENO)) {
    std::cout.flush();
    std::fflush(stdout);
    if (savedStdout_ >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
}

StdoutToStderr::~StdoutToStderr() {
    std::cout.flush();
    std::fflush(stdout);
    if (savedStdout_ < 0) return;
    dup2(savedStdout_, STDOUT_FILENO);
    close(savedStdout_);
}
