/*
 * Starts vexilo-cli in a child process whose standard error is a pseudo-terminal, and collects
 * what it writes there. The parent reads the terminal until the child's side closes or time runs
 * out, then waits for the child, and only then reads standard output from its file, when it is
 * complete.
 */
#include "cli/TerminalRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "support/TempDir.h"

namespace {

constexpr auto kLongestRun = std::chrono::seconds(120);

// Runs in the forked child of a program with threads: it calls nothing
// that allocates.
[[noreturn]] void RunChild(char* const* argv, const char* workingDir, const char* outPath) {
    struct termios terminal;
    if (tcgetattr(STDERR_FILENO, &terminal) == 0) {
        // With output processing on, the terminal would turn each \n into \r\n.
        terminal.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(STDERR_FILENO, TCSANOW, &terminal);
    }
    int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    // 97 marks a failed set-up and 98 below a failed exec, to tell them from the program's own
    // exit codes.
    if (out < 0 || in < 0 || chdir(workingDir) != 0) _exit(97);
    // forkpty put all three standard streams on the terminal; these two are moved away and
    // standard error stays.
    dup2(out, STDOUT_FILENO);
    dup2(in, STDIN_FILENO);
    execv(VEXILO_CLI_PATH, argv);
    _exit(98);
}

// Everything the terminal receives until the program closes it; false when
// the deadline came first.
bool ReadTerminal(int terminal, std::string& bytes) {
    auto deadline = std::chrono::steady_clock::now() + kLongestRun;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        struct pollfd ready = {terminal, POLLIN, 0};
        // Waits at most 100 ms at a time, so the deadline is checked even while the program is
        // silent.
        if (poll(&ready, 1, 100) <= 0) continue;
        ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR) return true;  // EIO: the program's side is closed
    }
    return false;
}

}  // namespace

CliResult RunCliOnTerminal(const std::vector<std::string>& arguments, const std::string& workingDir) {
    TempDir capture;
    std::string outPath = capture.file("out");
    // Built before the fork, because the child must not allocate. The pointers refer to the
    // caller's strings, which outlive the call.
    std::vector<char*> argv{const_cast<char*>(VEXILO_CLI_PATH)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    CliResult result;
    int terminal = -1;
    pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) return result;
    if (child == 0) RunChild(argv.data(), workingDir.c_str(), outPath.c_str());
    // A program past the deadline is killed, or waitpid would block for as long as it runs.
    if (!ReadTerminal(terminal, result.err)) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(terminal);
    // -1 stands for an end by signal, including the kill above.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFileBytes(outPath);
    return result;
}
