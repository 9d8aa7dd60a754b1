#pragma once

#include <string>

// Where writing to a path really lands, symbolic links followed.
struct FileTarget {
    enum class Kind { Missing, Regular, Folder, Other };
    // The file a replacement goes to: the last link's target for a regular
    // or missing file, the path itself for the other kinds (they are opened
    // through it).
    std::string path;
    Kind kind = Kind::Missing;
};

FileTarget ResolveFileTarget(const std::string& path);

// The folder part of a path ("." without one, "/" for a file in the root).
std::string FolderOf(const std::string& path);
// The part after the last "/".
std::string NameOf(const std::string& path);
