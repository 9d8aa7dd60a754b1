#include "geometry/StlFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Empty for a regular file, otherwise why it cannot be read as a model.
std::string KindRefusal(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "not a regular file but a folder";
    if (S_ISFIFO(mode)) return "not a regular file but a pipe (FIFO)";
    if (S_ISSOCK(mode)) return "not a regular file but a socket";
    if (S_ISCHR(mode)) return "not a regular file but a character device";
    if (S_ISBLK(mode)) return "not a regular file but a block device";
    return "not a regular file";
}

}  // namespace

StlFile::StlFile(const std::string& fileName) {
    struct stat named;
    if (::stat(fileName.c_str(), &named) != 0) return;
    refusal_ = KindRefusal(named.st_mode);
    if (!refusal_.empty()) return;
    // Non-blocking, so that a FIFO put in place after the check cannot hang
    // the open; what was opened is checked again below.
    int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened;
    if (::fstat(fd, &opened) != 0) {
        ::close(fd);
        return;
    }
    refusal_ = KindRefusal(opened.st_mode);
    int flags = ::fcntl(fd, F_GETFL);
    if (!refusal_.empty() || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return;
    }
    file_.reset(file);
    size_ = static_cast<uint64_t>(opened.st_size);
}
