#include "files/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Empty for a regular file, otherwise what it is instead.
std::string KindRefusal(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "not a regular file but a folder";
    if (S_ISFIFO(mode)) return "not a regular file but a pipe (FIFO)";
    if (S_ISSOCK(mode)) return "not a regular file but a socket";
    if (S_ISCHR(mode)) return "not a regular file but a character device";
    if (S_ISBLK(mode)) return "not a regular file but a block device";
    return "not a regular file";
}

// Reads of a regular file never wait, but the flag would stay with it.
bool ReadsBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

}  // namespace

InputFile::InputFile(const std::string& path) {
    if (path.empty()) {
        why_ = "no file name";
        return;
    }
    // Looked at before it is opened: opening a device can act on it.
    struct stat named;
    if (::stat(path.c_str(), &named) != 0) {
        why_ = std::strerror(errno);
        return;
    }
    if (Refuse(KindRefusal(named.st_mode))) return;
    // Non-blocking, so that a FIFO put in place of the file after the look
    // cannot hold the open; what was opened is looked at again.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why_ = std::strerror(errno);
        return;
    }
    struct stat opened;
    std::FILE* file = nullptr;
    if (::fstat(fd, &opened) == 0 && !Refuse(KindRefusal(opened.st_mode)) && ReadsBlocking(fd))
        file = ::fdopen(fd, "rb");
    if (!file) {
        if (!refused_) why_ = std::strerror(errno);
        ::close(fd);
        return;
    }
    file_.reset(file);
    size_ = static_cast<uint64_t>(opened.st_size);
}

bool InputFile::Refuse(const std::string& kind) {
    why_ = kind;
    refused_ = !kind.empty();
    return refused_;
}

InputFile::~InputFile() { std::free(line_); }

bool InputFile::ReadLine(std::string& line) {
    line.clear();
    if (!file_) return false;
    ssize_t length = ::getline(&line_, &lineCapacity_, file_.get());
    if (length < 0) return false;
    if (length > 0 && line_[length - 1] == '\n') --length;
    if (length > 0 && line_[length - 1] == '\r') --length;
    line.assign(line_, static_cast<size_t>(length));
    return true;
}

std::string OutOfMemoryWhileReading(uint64_t bytes) {
    return "not enough memory to read it (" + std::to_string(bytes) + " bytes)";
}

std::string InputFile::ReadAll(std::string& bytes) {
    bytes.clear();
    if (!file_) return why_;
    try {
        bytes.reserve(static_cast<size_t>(size_));
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_.get())) > 0) bytes.append(buffer, n);
    } catch (const std::bad_alloc&) {
        bytes = std::string();
        return OutOfMemoryWhileReading(size_);
    } catch (const std::length_error&) {
        bytes = std::string();
        return OutOfMemoryWhileReading(size_);
    }
    if (failed()) {
        bytes.clear();
        return std::string("read error: ") + std::strerror(errno);
    }
    return "";
}

std::string ReadWholeFile(const std::string& path, std::string& bytes) { return InputFile(path).ReadAll(bytes); }
