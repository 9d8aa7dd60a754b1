#pragma once

#include <string>
#include <vector>

#include "cli/CliRunner.h"

// Runs the built vexilo-cli in a working folder with its standard error on
// a pseudo-terminal, as in a shell window, and its standard output in a
// file.  err is what the terminal received, byte for byte (no line ends
// translated).
CliResult RunCliOnTerminal(const std::vector<std::string>& arguments, const std::string& workingDir);
