/*
 * Makes scratch files that have no directory entry. The kernel is asked for one directly; where
 * that is not supported, a named file is created and unlinked while its descriptor stays open.
 */
#include "files/UnnamedFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Where O_TMPFILE is not known to the file system: a private name (mode
// 0600), removed again at once.
int OpenAndRemove(const std::string& folder) {
    std::string pattern = folder + "/.vexilo-XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs a writable copy with its own
    // terminator.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (::unlink(name.data()) != 0) {
        // close may change errno, from which the caller takes the reason.
        int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

int OpenUnnamedFile(const std::string& folder, std::string& why) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) fd = OpenAndRemove(folder);
    why = fd < 0 ? std::strerror(errno) : "";
    return fd;
}
