#pragma once

#include <functional>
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

// WriteOutputFile with the bytes that produce writes to the descriptor it
// is handed, as they are made: a regular file is replaced only when produce
// returns true.  produce returns false with errno 0 to give up without a
// message (it has said why), with errno set when a write failed.
bool WriteOutputFileBy(const std::string& path, const std::function<bool(int descriptor)>& produce);

// Whether path leads to the file the standard output already writes to;
// replacing that file would leave the output writing to a removed one.
bool IsStandardOutput(const std::string& path);

// Writes bytes to an open descriptor; says on standard error, with name for
// where it leads, why when it cannot.
bool WriteToOpenFile(int descriptor, const std::string& name, const std::string& bytes);
