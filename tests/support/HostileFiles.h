#pragma once

#include <cstdint>
#include <string>

// Things a path can name that are no regular file, and files too large to
// read, made inside a test's folder.

// A FIFO nobody writes to; false when it cannot be made.
bool MakeFifo(const std::string& path);
// A Unix socket bound to path (left behind once the socket is closed).
bool MakeSocket(const std::string& path);
bool MakeSymlink(const std::string& target, const std::string& link);
// A file of size bytes that takes no room on the disk: a header, then holes.
bool MakeSparseFile(const std::string& path, const std::string& header, uint64_t size);

// Whether this build can cap its address space: the sanitizers reserve
// terabytes of it for themselves.
bool CanCapAddressSpace();
// Caps the address space of this process (for the child of a death test).
void CapAddressSpace(uint64_t bytes);
// A shell prefix that runs a command with its address space capped.
std::string AddressSpaceCap(uint64_t bytes);
