#pragma once

#include <string>

// Runs the built vexilo-cli with arguments (already quoted for the shell) in
// a working folder and captures what it prints.
struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

CliResult RunCli(const std::string& arguments, const std::string& workingDir);
// The same, started by a shell prefix ("ulimit -v 4194304 && timeout 20").
CliResult RunCliUnder(const std::string& prefix, const std::string& arguments, const std::string& workingDir);
std::string ShellQuote(const std::string& text);
