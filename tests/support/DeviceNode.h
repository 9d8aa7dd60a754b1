#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

// A character device like /dev/NAME to write to: as root a copy made with
// mknod inside folder, so that the system's own node is never at stake;
// otherwise the system's node itself (which nobody but root can replace).
// Empty when neither is available.
inline std::string DeviceNodeLike(const std::string& name, const std::string& folder) {
    std::string original = "/dev/" + name;
    struct stat info;
    if (stat(original.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return "";
    if (geteuid() != 0) return original;
    std::string copy = folder + "/" + name;
    if (mknod(copy.c_str(), S_IFCHR | 0666, info.st_rdev) != 0) return "";
    return copy;
}

inline bool IsCharacterDevice(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}
