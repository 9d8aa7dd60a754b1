/*
 * Builds a shell command line, runs it to its end and returns the exit code with both output
 * streams, captured through files in a temporary folder.
 */
#include "cli/CliRunner.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/TempDir.h"

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and reopens them: a'b becomes 'a'\''b'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CliResult RunCli(const std::string& arguments, const std::string& workingDir) {
    return RunCliUnder("", arguments, workingDir);
}

CliResult RunCliUnder(const std::string& prefix, const std::string& arguments, const std::string& workingDir) {
    TempDir capture;
    std::string outPath = capture.file("out"), errPath = capture.file("err");
    std::string command = "cd " + ShellQuote(workingDir) + " && " + prefix + " " + ShellQuote(VEXILO_CLI_PATH) + " " + arguments +
                          " >" + ShellQuote(outPath) + " 2>" + ShellQuote(errPath) + " </dev/null";
    int status = std::system(command.c_str());
    CliResult result;
    // A shell ended by a signal has no exit status, so -1 stands for it.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFileBytes(outPath);
    result.err = ReadFileBytes(errPath);
    return result;
}
