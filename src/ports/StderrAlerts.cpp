/*
 * Alerts gain a line end and stop at a zero byte; diagnostics are written by length, byte for
 * byte. Each write is flushed at once.
 */
#include "ports/StderrAlerts.h"

#include <cstdio>

void StderrAlerts::Alert(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

void StderrAlerts::Diagnostic(const std::string& text) { WriteToStandardOutput(text); }

void WriteToStandardOutput(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void StderrAlerts::ErrorDiagnostic(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
