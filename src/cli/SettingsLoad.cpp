/*
 * Loads the default settings and turns lists of problems, refusals and warnings into lines on
 * standard error. An empty list prints nothing, so callers can pass theirs without a test.
 */
#include "cli/SettingsLoad.h"

#include <cstdio>

#include "printer/SerialPorts.h"
#include "settings/ProcessController.h"

void LoadSettingsSaying(ProcessController& settings) {
    // Fills loadProblems, which the next line prints.
    settings.LoadSettings(ListSerialPorts());
    for (const std::string& problem : settings.loadProblems) std::fprintf(stderr, "vexilo-cli: %s\n", problem.c_str());
}

void SayRefusal(const std::vector<std::string>& reasons) {
    for (const std::string& reason : reasons)
        std::fprintf(stderr, "vexilo-cli: cannot convert: %s\n", reason.c_str());
}

void SayWarnings(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) std::fprintf(stderr, "vexilo-cli: warning: %s\n", warning.c_str());
}
