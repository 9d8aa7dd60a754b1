#include <cstdio>

#include "cli/Commands.h"

int RunInfo(const Arguments&) {
    std::fprintf(stderr, "vexilo-cli: 'info' is not available yet\n");
    return 1;
}
