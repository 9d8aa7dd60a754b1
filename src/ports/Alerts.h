#pragma once

#include <string>

// Modal messages to the user ("Not connected to printer.\nCannot start printing").
// The window shows an alert box; headless front ends print to standard error.
// Diagnostics are what the user need not act on (a reader's fatal error, a
// script's print_hello): both front ends write them exactly as given, line
// ends included, to standard output, and error diagnostics to standard
// error, so that the core itself never writes to either.
class Alerts {
public:
    virtual ~Alerts() = default;
    virtual void Alert(const std::string& text) = 0;
    virtual void Diagnostic(const std::string& text) = 0;
    virtual void ErrorDiagnostic(const std::string& text) = 0;
};
