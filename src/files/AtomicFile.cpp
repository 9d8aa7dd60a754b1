/*
 * Writes new content to a path by one of two routes, chosen after its links are resolved. A
 * regular or missing file goes through a temporary sibling and a rename, while a device or pipe is
 * written directly. In both routes the bytes pass through the caller's write function and errno
 * carries the reason of a failure, so it is saved before a later call can overwrite it.
 */
#include "files/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "files/FileTarget.h"
#include "files/TemporaryFiles.h"

namespace {

// Fills why (when given) and passes the result on.
class Failure {
public:
    explicit Failure(std::string* why) : why_(why) {}
    ReplaceResult operator()(ReplaceResult result, const std::string& text) const {
        if (why_) *why_ = text;
        return result;
    }
    ReplaceResult FromErrno(ReplaceResult result, int error) const {
        // Callers clear errno before writing, so 0 here means that the write function failed
        // without giving a cause.
        return (*this)(result, error != 0 ? std::strerror(error) : "the file could not be written");
    }

private:
    // Not owned; when null, the text is dropped and only the result is passed on.
    std::string* why_;
};

// Creates a new file next to path that no other writer uses; -1 when the
// folder does not allow it.
int CreateTemporaryFile(const std::string& path, std::string& temporaryPath) {
    // Shared by all threads of the process: together with the process id it gives each attempt a
    // name of its own.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = TemporaryFileName(path, getpid(), counter++);
        // O_EXCL refuses a name that is already taken, perhaps by a leftover of an earlier process
        // with the same id. Only that case tries the next number; other errors return at once.
        int fd = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The rename puts a new file in the old one's place, so the old mode bits have to be copied over.
// Without an old file, the mode stays 0666 less the umask.
void KeepPermissions(int fd, const std::string& path) {
    struct stat existing;
    if (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        fchmod(fd, existing.st_mode & 07777);
}

// A device or a pipe takes the bytes as they come; there is nothing to
// replace.
ReplaceResult WriteInPlace(const std::string& path, const std::string& bytes, const WriteToDescriptor& write,
                           const Failure& fail) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return fail.FromErrno(ReplaceResult::CannotCreate, errno);
    errno = 0;
    bool ok = write(fd, bytes.data(), bytes.size());
    int error = errno;
    // close can report a write error that was delayed until then; it counts only when no earlier
    // error is held.
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    return ok ? ReplaceResult::Replaced : fail.FromErrno(ReplaceResult::WriteFailed, error);
}

ReplaceResult ReplaceRegularFile(const std::string& path, const std::string& bytes, const WriteToDescriptor& write,
                                 const Failure& fail) {
    RemoveAbandonedTemporaryFiles(path);
    std::string temporaryPath;
    int fd = CreateTemporaryFile(path, temporaryPath);
    if (fd < 0)
        return fail(ReplaceResult::CannotCreate,
                    std::string("cannot create a new file in its folder (") + std::strerror(errno) + ")");
    KeepPermissions(fd, path);
    errno = 0;
    bool ok = write(fd, bytes.data(), bytes.size());
    int error = errno;
    // Keeps the errno of the first failure: later steps may still run, but they no longer change
    // the reported cause.
    auto step = [&ok, &error](bool done) {
        if (ok && !done) error = errno;
        ok = ok && done;
    };
    // The bytes must be on the disk before the rename, or a crash could leave the final name on
    // incomplete content. The close after it runs even when writing failed, so the descriptor is
    // not leaked.
    step(fsync(fd) == 0);
    step(close(fd) == 0);
    // Skipped after any failure, which leaves the old file untouched; the temporary file is then
    // unlinked below.
    if (ok) step(std::rename(temporaryPath.c_str(), path.c_str()) == 0);
    if (ok) return ReplaceResult::Replaced;
    unlink(temporaryPath.c_str());
    return fail.FromErrno(ReplaceResult::WriteFailed, error);
}

}  // namespace

bool WriteAllBytes(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so a cause is supplied for the caller to report.
        if (written == 0) errno = ENOSPC;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

ReplaceResult ReplaceFileContent(const std::string& path, const std::string& bytes, const WriteToDescriptor& write,
                                 std::string* why) {
    Failure fail(why);
    if (path.empty()) return fail(ReplaceResult::CannotCreate, "no file name");
    FileTarget target = ResolveFileTarget(path);
    switch (target.kind) {
        case FileTarget::Kind::Folder: return fail(ReplaceResult::WriteFailed, "is a folder");
        case FileTarget::Kind::Other: return WriteInPlace(target.path, bytes, write, fail);
        case FileTarget::Kind::Regular:
        case FileTarget::Kind::Missing: break;
    }
    return ReplaceRegularFile(target.path, bytes, write, fail);
}
