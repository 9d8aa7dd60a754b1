#include <cstdio>

#include "cli/Commands.h"
#include "cli/SettingsLoad.h"
#include "settings/ProcessController.h"

// Loads ./vexilo.xml as the program does at start (defaults when missing) and
// saves it again, as pressing "Save settings" right after start would.
int RunSaveSettings(const Arguments& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: vexilo-cli save-settings\n");
        return 2;
    }
    ProcessController process;
    LoadSettingsSaying(process);
    if (process.SaveSettings()) return 0;
    std::fprintf(stderr, "vexilo-cli: %s\n", process.saveProblem.c_str());
    return 1;
}
