/*
 * Makes special and oversized files for tests and limits the address space, either of this process
 * through setrlimit or of a shell command through ulimit.
 */
#include "support/HostileFiles.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

bool MakeSocket(const std::string& path) {
    sockaddr_un address{};
    // The path needs room for its closing zero as well, so one that exactly fills sun_path is
    // refused.
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

bool MakeSymlink(const std::string& target, const std::string& link) {
    return ::symlink(target.c_str(), link.c_str()) == 0;
}

bool MakeSparseFile(const std::string& path, const std::string& header, uint64_t size) {
    {
        // The block closes the stream, and so writes out the header, before the file is resized.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        if (!out) return false;
    }
    std::error_code error;
    // Growing adds the holes; a size below the header's would cut the header short.
    std::filesystem::resize_file(path, size, error);
    return !error;
}

bool CanCapAddressSpace() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

void CapAddressSpace(uint64_t bytes) {
    // Setting the hard limit too keeps an unprivileged process from raising the cap again.
    rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_AS, &limit);
}

// ulimit -v counts in units of 1024 bytes, and && runs the command only if the cap was accepted.
std::string AddressSpaceCap(uint64_t bytes) { return "ulimit -v " + std::to_string(bytes / 1024) + " &&"; }
