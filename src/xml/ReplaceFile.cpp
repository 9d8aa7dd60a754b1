/*
 * Replaces a file by way of a temporary one, each step running only if those before it succeeded:
 * write, set mode, flush, close, rename.
 */
#include "xml/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// write() may take only part of the bytes or be interrupted by a signal, hence the loop; a return
// of 0 counts as failure rather than being retried forever.
bool WriteAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// Mode for the new file: that of the file it replaces, or what a plain
// create would give under the process's umask.
mode_t ModeFor(const std::string& path) {
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    // The mask can be read only by setting it, so it is put back at once; 022 gives 0666 & ~022 =
    // 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool ReplaceFileContent(const std::string& path, const std::string& bytes) {
    if (path.empty()) return false;
    std::string temporary = path + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    // mkstemp() creates the file with mode 0600, hence fchmod. Flushing before the rename keeps
    // the new name from reaching the disk ahead of the content.
    bool ok = WriteAll(fd, bytes) && ::fchmod(fd, ModeFor(path)) == 0 && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failure.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}
