#pragma once

#include <string>

#include "ports/Alerts.h"

// The alerts of a front end without a window: each one a line on standard
// error.  The diagnostics go to standard output and standard error as
// given; the window writes them the same way.  Only front ends make one:
// the core reports through Alerts and never writes to either stream.
class StderrAlerts : public Alerts {
public:
    void Alert(const std::string& text) override;
    void Diagnostic(const std::string& text) override;
    void ErrorDiagnostic(const std::string& text) override;
};

// Writes text to standard output as given, then flushes it; safe from any
// thread, and holding on to nothing.
void WriteToStandardOutput(const std::string& text);
