#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Puts bytes into an open file descriptor; false when any of them failed
// (errno then tells why).
using WriteToDescriptor = std::function<bool(int fd, const char* data, std::size_t size)>;

// Writes every byte, retrying after interruptions and short writes.
bool WriteAllBytes(int fd, const char* data, std::size_t size);

enum class ReplaceResult { Replaced, CannotCreate, WriteFailed };

// Replaces the content of path by bytes without ever leaving a half-written
// file there: the bytes go to a fresh temporary file in the same folder,
// which is flushed to the disk and then renamed over path.  An existing
// file keeps its permissions.  On failure the old file stays as it was and
// the temporary file is removed; temporary files that interrupted earlier
// replacements of the same file left behind are removed first.
//
// Symbolic links are followed: the file they lead to is replaced, in its
// own folder, and the links stay.  A path that leads to something other
// than a regular file or a folder (a device, a pipe) is opened and written
// directly.  A folder is never written (WriteFailed).
//
// When why is given it receives, on failure, what went wrong ("is a
// folder", "No space left on device").
ReplaceResult ReplaceFileContent(const std::string& path, const std::string& bytes,
                                 const WriteToDescriptor& write = WriteAllBytes, std::string* why = nullptr);
