/*
 * Finds profiles by walking an ordered folder list that ProfileFolders builds anew on each call.
 * ProfileNames collects from all the folders and ProfilePath stops at the first match; both accept
 * only regular files whose names pass IsProfileName, so they agree on what a profile is.
 * ProfileKeys uses no folder: it filters the settings table and keeps its order.
 */
#include "settings/Profiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "settings/SettingOptions.h"

namespace fs = std::filesystem;

namespace {

const char* const kExtension = ".xml";

// The folder of the running program; empty when it cannot be told.
fs::path ProgramFolder() {
    // With an error_code a failed read gives an empty path instead of an exception, and the
    // callers then skip the folders based on it.
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

bool IsRegularFile(const fs::path& path) {
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts, while a folder named
    // "x.xml" does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::vector<std::string> ProfileFolders() {
    std::vector<std::string> folders;
    // A variable set to an empty string counts as not set.
    if (const char* chosen = std::getenv("VEXILO_PROFILES"); chosen && *chosen) folders.push_back(chosen);
    fs::path program = ProgramFolder();
    if (!program.empty()) {
        // For a program in /opt/app/bin this adds /opt/app/profiles, then /opt/app/bin/profiles.
        folders.push_back((program.parent_path() / "profiles").string());
        folders.push_back((program / "profiles").string());
    }
#ifdef VEXILO_PROFILE_DIR
    folders.push_back(VEXILO_PROFILE_DIR);
#endif
    if (!program.empty()) folders.push_back((program.parent_path() / "share" / "vexilo" / "profiles").string());
#ifdef VEXILO_INSTALLED_PROFILE_DIR
    folders.push_back(VEXILO_INSTALLED_PROFILE_DIR);
#endif
    return folders;
}

bool IsProfileName(const std::string& name) {
    auto alphanumeric = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (name.empty() || !alphanumeric(name[0]) || name.find("..") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return alphanumeric(c) || c == '.' || c == '_' || c == '-'; });
}

std::vector<std::string> ProfileNames() {
    std::vector<std::string> names;
    for (const std::string& folder : ProfileFolders()) {
        std::error_code error;
        // A folder that is missing or cannot be opened sets error and is passed over; an error
        // midway ends that folder but keeps the names already found.
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
            std::string file = entry->path().filename().string();
            if (!EndsWith(file, kExtension)) continue;
            std::string name = file.substr(0, file.size() - std::string(kExtension).size());
            if (IsProfileName(name) && IsRegularFile(entry->path())) names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    // unique removes only neighbouring duplicates, so the sort must come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string ProfilePath(const std::string& name) {
    // Tested before any path is built: joining an absolute name would replace the folder, and one
    // with "../" would leave it.
    if (!IsProfileName(name)) return "";
    for (const std::string& folder : ProfileFolders()) {
        fs::path path = fs::path(folder) / (name + kExtension);
        if (IsRegularFile(path)) return path.string();
    }
    return "";
}

std::vector<std::string> ProfileKeys() {
    std::vector<std::string> keys;
    for (const SettingOption& option : SettingOptions())
        if (option.IsRead() && option.inProfiles) keys.push_back(option.key);
    return keys;
}
