/*
 * Puts a command's result where its path leads. WriteOutputFile sends bytes straight to descriptor
 * 1 when the path is standard output's own file and otherwise hands them to ReplaceFileContent;
 * WriteOutputFileBy always takes the second way. Failures end in Fail, which prints the reason and
 * gives the false that the callers return.
 */
#include "cli/OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/AtomicFile.h"

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool Fail(const std::string& path, const std::string& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "vexilo-cli: cannot write %s: %s\n", path.c_str(), why.c_str());
    return false;
}

}  // namespace

bool IsStandardOutput(const std::string& path) {
    struct stat named, out;
    return stat(path.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &out) == 0 && SameFile(named, out);
}

std::string InputThatIs(const std::string& output, const std::vector<std::string>& inputs) {
    struct stat out;
    // An output that does not exist yet cannot be one of the inputs.
    if (stat(output.c_str(), &out) != 0) return "";
    for (const std::string& input : inputs) {
        struct stat in;
        if (stat(input.c_str(), &in) == 0 && SameFile(in, out)) return input;
    }
    return "";
}

bool WriteToOpenFile(int descriptor, const std::string& name, const std::string& bytes) {
    // These bytes bypass stdio, so text still in its buffer would otherwise come out after them.
    std::fflush(stdout);
    // Cleared so that an error left by an earlier call is not reported as the reason.
    errno = 0;
    if (WriteAllBytes(descriptor, bytes.data(), bytes.size())) return true;
    return Fail(name, errno != 0 ? std::strerror(errno) : "the output could not be written");
}

bool WriteOutputFile(const std::string& path, const std::string& bytes) {
    if (IsStandardOutput(path)) return WriteToOpenFile(STDOUT_FILENO, path, bytes);
    std::string why;
    if (ReplaceFileContent(path, bytes, WriteAllBytes, &why) == ReplaceResult::Replaced) return true;
    return Fail(path, why);
}

bool WriteOutputFileBy(const std::string& path, const std::function<bool(int)>& produce) {
    bool gaveUp = false;
    // The content passed below is empty and ignored here: produce writes to the descriptor itself.
    WriteToDescriptor write = [&](int descriptor, const char*, std::size_t) {
        errno = 0;
        bool produced = produce(descriptor);
        // A false with errno still 0 means produce has spoken already, so Fail is skipped; a false
        // with ENOSPC leaves gaveUp false and is reported.
        gaveUp = !produced && errno == 0;
        return produced;
    };
    std::string why;
    if (ReplaceFileContent(path, std::string(), write, &why) == ReplaceResult::Replaced) return true;
    return gaveUp ? false : Fail(path, why);
}
