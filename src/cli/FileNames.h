#pragma once

#include <string>

// The path with its extension (after the last "." of the last component)
// replaced, or added when it has none.
std::string ReplaceExtension(const std::string& path, const std::string& extension);
