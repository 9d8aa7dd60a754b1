#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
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

int Failed(const Command& command, const std::string& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "vexilo-cli: %s stopped: %s\n", command.name, why.c_str());
    return 1;
}

// What a command did not catch ends it with one line and status 1.
int Run(const Command& command, const Arguments& args) {
    try {
        return command.run(args);
    } catch (const std::bad_alloc&) {
        return Failed(command, "out of memory");
    } catch (const std::exception& error) {
        return Failed(command, error.what());
    } catch (...) {
        return Failed(command, "unexpected error");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    for (const Command& command : commands) {
        if (std::strcmp(argv[1], command.name) == 0) return Run(command, Arguments(argv + 2, argv + argc));
    }
    return Usage();
}
