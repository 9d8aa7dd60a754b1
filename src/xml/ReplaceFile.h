#pragma once

#include <string>

// Writes the bytes to a new file beside `path` and renames it over `path`,
// so that `path` holds either its old content or all of the new one.
// False, with `path` untouched, when any step fails.
bool ReplaceFileContent(const std::string& path, const std::string& bytes);
