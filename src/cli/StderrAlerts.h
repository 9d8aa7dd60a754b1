#pragma once

#include <string>

#include "ports/Alerts.h"

// The command line's alerts: each one a line on standard error.  The
// diagnostics go to standard output and standard error as given, as the
// window writes them too.
class StderrAlerts : public Alerts {
public:
    void Alert(const std::string& text) override;
    void Diagnostic(const std::string& text) override;
    void ErrorDiagnostic(const std::string& text) override;
};
