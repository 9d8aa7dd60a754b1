/*
 * Writes an alert and a line end to standard error, flushed.
 */
#include "ports/Alerts.h"

#include <cstdio>

void StderrAlerts::Alert(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}
