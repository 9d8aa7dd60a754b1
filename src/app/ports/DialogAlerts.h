#pragma once

#include <string>

#include "ports/StderrAlerts.h"

// Alerts as the toolkit's modal message box; diagnostics on standard output
// and standard error, as on the command line.
class DialogAlerts : public StderrAlerts {
public:
    void Alert(const std::string& text) override;
};
