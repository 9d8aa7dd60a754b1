#pragma once

#include <string>

#include "ports/Alerts.h"

// Alerts as the toolkit's modal message box.
class DialogAlerts : public Alerts {
public:
    void Alert(const std::string& text) override;
};
