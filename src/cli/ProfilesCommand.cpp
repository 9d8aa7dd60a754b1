/*
 * Prints the profile names on standard output and everything else on standard error, so a list
 * that is piped on holds names alone; finding no profile counts as a failure.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "settings/Profiles.h"

// Lists the printer profiles that --profile takes, one name a line.
int RunProfiles(const Arguments& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: vexilo-cli profiles\n");
        return 2;
    }
    std::vector<std::string> names = ProfileNames();
    for (const std::string& name : names) std::printf("%s\n", name.c_str());
    if (!names.empty()) return 0;
    std::string folders;
    // Only later folders get a separator: a and b become "a, b".
    for (const std::string& folder : ProfileFolders()) folders += (folders.empty() ? "" : ", ") + folder;
    std::fprintf(stderr, "vexilo-cli: no printer profile in %s\n", folders.c_str());
    return 1;
}
