#pragma once

#include <string>

#include "ports/Alerts.h"

// Alerts as the toolkit's modal message box; diagnostics on standard output
// and standard error.
class DialogAlerts : public Alerts {
public:
    void Alert(const std::string& text) override;
    void Diagnostic(const std::string& text) override;
    void ErrorDiagnostic(const std::string& text) override;
};
