#include "app/ports/DialogAlerts.h"

#include <FL/fl_ask.H>

#include <cstdio>

void DialogAlerts::Alert(const std::string& text) { fl_alert("%s", text.c_str()); }

void DialogAlerts::Diagnostic(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void DialogAlerts::ErrorDiagnostic(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
