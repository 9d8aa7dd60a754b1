#pragma once

#include <string>

// The temporary files a replacement of path writes first live next to it,
// named "." + name + ".tmp-" + the writer's process id + "-" + a counter.
std::string TemporaryFilePrefix(const std::string& path);
std::string TemporaryFileName(const std::string& path, long processId, unsigned counter);

// How long a temporary file must have been left alone before it counts as
// abandoned.
constexpr int kAbandonedAfterSeconds = 60;

// Removes the temporary files that earlier, interrupted replacements of
// path left behind: only names of path's own pattern, only regular files,
// only ones whose writer process is gone and which were last changed more
// than kAbandonedAfterSeconds ago.
void RemoveAbandonedTemporaryFiles(const std::string& path);
