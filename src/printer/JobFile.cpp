/*
 * Reads a job's file by absolute offset and refuses to go on once the file has changed. A
 * descriptor, duplicated or handed in, goes through Take, which either keeps it with the file's
 * size and time or closes it and leaves the reason in why_. ReadAt compares the file with that
 * record before it reads.
 */
#include "printer/JobFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/InputFile.h"

JobFile::JobFile(const std::string& path, const std::string& shownName) : name_(shownName) {
    InputFile input(path);
    if (!input.file()) {
        why_ = input.why();
        return;
    }
    // A descriptor of its own keeps the file open independently of input, which ends with this
    // constructor; close-on-exec keeps it out of programs started meanwhile.
    int descriptor = ::fcntl(::fileno(input.file()), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) {
        why_ = std::strerror(errno);
        return;
    }
    Take(descriptor);
}

JobFile::JobFile(int descriptor, const std::string& shownName) : name_(shownName) { Take(descriptor); }

JobFile::~JobFile() {
    if (fd_ >= 0) ::close(fd_);
}

void JobFile::Take(int descriptor) {
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        why_ = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        why_ = "not a regular file";
    if (!why_.empty()) {
        if (descriptor >= 0) ::close(descriptor);
        return;
    }
    fd_ = descriptor;
    size_ = static_cast<std::uint64_t>(info.st_size);
    modified_ = info.st_mtim;
}

void JobFile::Changed() const { throw JobReadError(name_ + ": the file changed during the print"); }

void JobFile::CheckUnchanged() const {
    struct stat info;
    if (::fstat(fd_, &info) != 0)
        throw JobReadError(name_ + ": the file cannot be read any more: " + std::strerror(errno));
    if (static_cast<std::uint64_t>(info.st_size) != size_ || info.st_mtim.tv_sec != modified_.tv_sec ||
        info.st_mtim.tv_nsec != modified_.tv_nsec)
        Changed();
}

std::size_t JobFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const {
    if (fd_ < 0) throw JobReadError(name_ + ": the file is not open");
    CheckUnchanged();
    if (offset >= size_) return 0;
    // Written as a subtraction, which cannot wrap after the check above. With size_ 1000 and
    // offset 900, a request for 512 becomes 100.
    if (size > size_ - offset) size = static_cast<std::size_t>(size_ - offset);
    std::size_t done = 0;
    while (done < size) {
        // pread may return less than asked, hence the loop, and it leaves the file position alone.
        ssize_t n = ::pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw JobReadError(name_ + ": the file cannot be read any more: " + std::strerror(errno));
        if (n == 0) Changed();  // shorter than it was
        done += static_cast<std::size_t>(n);
    }
    return done;
}
