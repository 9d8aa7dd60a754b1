/*
 * Turns the command line into one call: main matches the first argument against a fixed table, and
 * the remaining arguments go to the function in the matching row. The same table feeds the usage
 * text, so one new row makes a command both callable and listed. An exception that a command lets
 * out becomes an error line and an exit status in Run.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "cli/Commands.h"
#include "cli/LargeBlocks.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const Arguments&);
    const char* usage;
};

const Command commands[] = {
    {"info", RunInfo, "info FILE..."},
    {"save-settings", RunSaveSettings, "save-settings"},
    {"convert", RunConvert, "convert [-o OUT.gcode|-] [--profile NAME] FILE..."},
    {"print", RunPrint, "print FILE.gcode --port DEVICE [--baud N] [--profile NAME]"},
    {"script", RunScript, "script FILE.lua [-o OUT.gcode] [--profile NAME]"},
    {"profiles", RunProfiles, "profiles"},
};

// The usage asked for goes to standard output; after a wrong use, to
// standard error with status 2.
int Usage(std::FILE* stream) {
    std::fprintf(stream, "usage:\n");
    for (const Command& command : commands) std::fprintf(stream, "  vexilo-cli %s\n", command.usage);
    std::fprintf(stream, "  vexilo-cli --help | --version\n");
    return stream == stdout ? 0 : 2;
}

bool AsksForHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

int Failed(const Command& command, const std::string& why) {
    // Puts out what the command has printed so far, so that the error line follows it when both
    // streams share a terminal.
    std::fflush(stdout);
    std::fprintf(stderr, "vexilo-cli: %s stopped: %s\n", command.name, why.c_str());
    return 1;
}

// What a command did not catch ends it with one line and status 1.
int Run(const Command& command, const Arguments& args) {
    // std::bad_alloc is itself a std::exception, so its handler has to stand first to be reached.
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
    ReturnLargeBlocksWhenFreed();
    if (argc < 2) return Usage(stderr);
    if (AsksForHelp(argv[1])) return Usage(stdout);
    // Counts only as the sole argument: with more after it, no row of the table matches and the
    // usage ends the run with status 2.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("vexilo-cli %s\n", VEXILO_VERSION);
        return 0;
    }
    for (const Command& command : commands) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        Arguments args(argv + 2, argv + argc);
        // A request for help anywhere among the arguments wins: "convert a.stl -h" prints one
        // usage line and converts nothing.
        if (std::any_of(args.begin(), args.end(), AsksForHelp)) {
            std::printf("usage: vexilo-cli %s\n", command.usage);
            return 0;
        }
        return Run(command, args);
    }
    return Usage(stderr);
}
