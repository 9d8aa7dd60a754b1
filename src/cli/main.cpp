#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const Arguments&);
    const char* usage;
};

const Command commands[] = {
    {"info", RunInfo, "info FILE..."},
    {"save-settings", RunSaveSettings, "save-settings"},
    {"convert", RunConvert, "convert [-o OUT.gcode] [--profile NAME] FILE..."},
    {"print", RunPrint, "print FILE.gcode --port DEVICE [--baud N] [--profile NAME]"},
    {"script", RunScript, "script FILE.lua [-o OUT.gcode] [--profile NAME]"},
    {"profiles", RunProfiles, "profiles"},
};

int Usage() {
    std::fprintf(stderr, "usage:\n");
    for (const Command& command : commands) std::fprintf(stderr, "  vexilo-cli %s\n", command.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    for (const Command& command : commands) {
        if (std::strcmp(argv[1], command.name) == 0) return command.run(Arguments(argv + 2, argv + argc));
    }
    return Usage();
}
