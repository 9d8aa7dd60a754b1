#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Puts bytes into an open file descriptor; false when any of them failed.
using WriteToDescriptor = std::function<bool(int fd, const char* data, std::size_t size)>;

// Writes every byte, retrying after interruptions and short writes.
bool WriteAllBytes(int fd, const char* data, std::size_t size);

enum class ReplaceResult { Replaced, CannotCreate, WriteFailed };

// Replaces the content of path by bytes without ever leaving a half-written
// file there: the bytes go to a fresh temporary file in the same folder,
// which is flushed to the disk and then renamed over path.  An existing
// file keeps its permissions.  On failure the old file stays as it was and
// the temporary file is removed.
ReplaceResult ReplaceFileContent(const std::string& path, const std::string& bytes,
                                 const WriteToDescriptor& write = WriteAllBytes);
