#include <cstdio>

#include "cli/Commands.h"

int RunSaveSettings(const Arguments&) {
    std::fprintf(stderr, "vexilo-cli: 'save-settings' is not available yet\n");
    return 1;
}
