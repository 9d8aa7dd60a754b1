#pragma once

#include <string>
#include <vector>

// The first of inputs that is the same file as output, however either is
// named (the same device and inode); empty when none is.
std::string InputThatIs(const std::string& output, const std::vector<std::string>& inputs);

// Writes bytes to the output file named on the command line: a regular file
// is replaced whole or not at all, a device or pipe is written directly, a
// name of the standard output ("/dev/stdout") writes to it.  Says on
// standard error which file and why when it cannot; returns whether it
// wrote.
bool WriteOutputFile(const std::string& path, const std::string& bytes);

// Writes bytes to an open descriptor; says on standard error, with name for
// where it leads, why when it cannot.
bool WriteToOpenFile(int descriptor, const std::string& name, const std::string& bytes);
