#pragma once

#include <string>
#include <vector>

#include "ports/Alerts.h"

// Keeps every alert text, for tests.
class RecordingAlerts : public Alerts {
public:
    void Alert(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};
