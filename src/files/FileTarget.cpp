#include "files/FileTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

const int kMostLinksFollowed = 40;

FileTarget::Kind KindOf(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return FileTarget::Kind::Regular;
    if (S_ISDIR(info.st_mode)) return FileTarget::Kind::Folder;
    return FileTarget::Kind::Other;
}

bool ReadLink(const std::string& path, std::string& target) {
    std::vector<char> buffer(4096);
    ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) return false;
    target.assign(buffer.data(), static_cast<std::size_t>(length));
    return true;
}

// Follows the links one by one, so that a link to a file not yet made
// gives the path the file will have.
std::string LastLinkTarget(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
        struct stat info;
        std::string target;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode) || !ReadLink(current, target)) break;
        current = target[0] == '/' ? target : FolderOf(current) + "/" + target;
    }
    return current;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileTarget ResolveFileTarget(const std::string& path) {
    // stat first: links such as /dev/stdout lead to pipes and terminals
    // that have no path of their own.
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && KindOf(info) != FileTarget::Kind::Regular) return {path, KindOf(info)};
    FileTarget target;
    target.path = LastLinkTarget(path);
    target.kind = stat(target.path.c_str(), &info) == 0 ? KindOf(info) : FileTarget::Kind::Missing;
    return target;
}
