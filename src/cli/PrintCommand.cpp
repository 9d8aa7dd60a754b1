#include <cstdio>

#include "cli/Commands.h"

int RunPrint(const Arguments&) {
    std::fprintf(stderr, "vexilo-cli: 'print' is not available yet\n");
    return 1;
}
