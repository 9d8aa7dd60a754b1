#include <cstdio>

#include "cli/Commands.h"

int RunConvert(const Arguments&) {
    std::fprintf(stderr, "vexilo-cli: 'convert' is not available yet\n");
    return 1;
}
