/*
 * Implements the Alerts port by appending each message to the list of its kind, in call order; the
 * class shows nothing and never empties the lists itself.
 */
#pragma once

#include <string>
#include <vector>

#include "ports/Alerts.h"

// Keeps every alert and every diagnostic text, for tests.
class RecordingAlerts : public Alerts {
public:
    void Alert(const std::string& text) override { texts.push_back(text); }
    void Diagnostic(const std::string& text) override { diagnostics.push_back(text); }
    void ErrorDiagnostic(const std::string& text) override { errorDiagnostics.push_back(text); }
    std::vector<std::string> texts;
    std::vector<std::string> diagnostics;
    std::vector<std::string> errorDiagnostics;
};
