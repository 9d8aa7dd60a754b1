/*
 * Handles --profile for the commands that take it: TakeProfileOption removes the option before a
 * command parses its other arguments, and LoadCommandSettings then loads by the name found. An
 * empty name means no profile was asked for, so an empty one on the command line is refused.
 */
#include "cli/ProfileOption.h"

#include <cstdio>

#include "cli/SettingsLoad.h"
#include "printer/SerialPorts.h"
#include "settings/ProcessController.h"
#include "settings/Profiles.h"

bool TakeProfileOption(Arguments& args, std::string& profile) {
    bool given = false;
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] != "--profile") {
            ++i;
            continue;
        }
        if (given || i + 1 >= args.size() || args[i + 1].empty()) return false;
        profile = args[i + 1];
        given = true;
        // The index stays, because the next argument moves into its place: in "a --profile p b", i
        // remains 1 and then meets "b".
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + 2));
    }
    return true;
}

int LoadCommandSettings(ProcessController& settings, const std::string& profile) {
    if (profile.empty()) {
        LoadSettingsSaying(settings);
        return 0;
    }
    if (ProfilePath(profile).empty()) {
        std::fprintf(stderr, "vexilo-cli: no printer profile %s (vexilo-cli profiles lists them)\n", profile.c_str());
        return 2;
    }
    bool loaded = settings.LoadProfile(profile, ListSerialPorts());
    // Printed before the result is looked at, so a failed load shows its problems too.
    for (const std::string& problem : settings.loadProblems) std::fprintf(stderr, "vexilo-cli: %s\n", problem.c_str());
    if (loaded) return 0;
    std::fprintf(stderr, "vexilo-cli: printer profile %s not loaded: %s\n", profile.c_str(),
                 settings.profileProblem.c_str());
    return 1;
}
