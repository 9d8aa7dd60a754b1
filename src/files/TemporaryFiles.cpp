/*
 * Builds the names of temporary files and later recognises them to clear out leftovers. Both sides
 * rest on one pattern: the process id that TemporaryFileName writes is read back by WriterOf, so
 * the two must change together.
 */
#include "files/TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "files/FileTarget.h"

namespace {

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The writer's process id from the part of a name after the prefix
// ("1234-5"), or 0 when the rest does not have that form.
long WriterOf(const std::string& rest) {
    std::string::size_type dash = rest.find('-');
    // At most nine digits are accepted, so the id fits a 32-bit pid_t. "1234-5" gives 1234, while
    // "1234-5-6" gives 0.
    if (dash == std::string::npos || !AllDigits(rest.substr(0, dash)) || !AllDigits(rest.substr(dash + 1)) ||
        dash > 9)
        return 0;
    return std::atol(rest.substr(0, dash).c_str());
}

// Signal 0 only probes for the process. A refusal for lack of permission means that it exists, so
// ESRCH alone counts as gone.
bool ProcessIsGone(long processId) { return kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH; }

bool IsAbandoned(int folder, const std::string& name, long writer) {
    // An id of 0 must not reach kill, where it stands for the caller's whole process group.
    if (writer <= 0 || !ProcessIsGone(writer)) return false;
    struct stat info;
    // A symbolic link is judged as itself, not by its target, and so is not a regular file here.
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return false;
    return std::time(nullptr) - info.st_mtime > kAbandonedAfterSeconds;
}

}  // namespace

std::string TemporaryFilePrefix(const std::string& path) { return "." + NameOf(path) + ".tmp-"; }

std::string TemporaryFileName(const std::string& path, long processId, unsigned counter) {
    return FolderOf(path) + "/" + TemporaryFilePrefix(path) + std::to_string(processId) + "-" +
           std::to_string(counter);
}

void RemoveAbandonedTemporaryFiles(const std::string& path) {
    DIR* folder = opendir(FolderOf(path).c_str());
    if (!folder) return;
    const std::string prefix = TemporaryFilePrefix(path);
    while (const dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (IsAbandoned(dirfd(folder), name, WriterOf(name.substr(prefix.size()))))
            unlinkat(dirfd(folder), name.c_str(), 0);
    }
    closedir(folder);
}
