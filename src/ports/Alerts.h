#pragma once

#include <string>

// Modal messages to the user ("Not connected to printer.\nCannot start printing").
// The window shows an alert box; headless front ends print to standard error.
class Alerts {
public:
    virtual ~Alerts() = default;
    virtual void Alert(const std::string& text) = 0;
};

// Writes each alert as one line on standard error.
class StderrAlerts : public Alerts {
public:
    void Alert(const std::string& text) override;
};
