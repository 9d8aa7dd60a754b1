#pragma once

#include <string>

// The folder for temporary files: TMPDIR when it is set and not empty, else /tmp.
std::string TemporaryFolder();

// A new, empty file in folder, open for reading and writing, that has no
// name: nothing else can open it, and its space goes back when the
// descriptor is closed, however the program ends.  Returns the descriptor
// (closed on exec), or -1 and why it could not be made.
int OpenUnnamedFile(const std::string& folder, std::string& why);
