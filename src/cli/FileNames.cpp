/*
 * Swaps or adds a path's extension by text alone, without touching the disk.
 */
#include "cli/FileNames.h"

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
    std::string::size_type slash = path.find_last_of("/\\");
    std::string::size_type dot = path.find_last_of('.');
    // In "out.d/part" the dot belongs to the directory, so the extension is appended.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + extension;
    return path.substr(0, dot) + extension;
}
