// Streams print jobs through a pseudo-terminal to the firmware simulator and
// prints lines per second and the host's CPU time per line, or the peak
// memory of printing a large job.
//
//   stream_bench [LINES]        unpaced job of LINES lines (default 100000),
//                               then 3000 lines paced at 115200 baud, clean
//                               and with 2 % of the lines corrupted
//   stream_bench --memory MB DIR [cli|window]
//                               a job file of MB million bytes in DIR (made
//                               there once: moves, comments, blank lines,
//                               moves with comments), printed unpaced to the
//                               simulator by "vexilo-cli print" (beside this
//                               program's folder) and by the print controller
//                               from a G-code text that holds the file, as the
//                               window's editor does (the controller copies
//                               the text to a file without a name in the
//                               temporary folder, TMPDIR or /tmp, and prints
//                               from the copy); each in a process of its own,
//                               whose peak resident memory (the kernel's
//                               high-water mark) is printed with the time and
//                               whether every job line arrived in order
//
// Host CPU = CPU time of the whole process (every thread: the caller, the
// serial port's I/O thread, the connection's watch thread) minus the CPU time
// of the simulator's own thread, read from its thread CPU clock.  Log lines go
// to a view that drops them after they were formatted, so terminal output is
// not part of the figures.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "ports/GCodeText.h"
#include "printer/PrintController.h"
#include "printer/RepRapSerial.h"
#include "support/DroppingPrinterView.h"
#include "settings/ProcessController.h"
#include "support/firmware/FirmwareSimulator.h"

namespace {


double ProcessCpuSeconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

std::string Job(int lines) {
    std::string text;
    text.reserve(static_cast<size_t>(lines) * 32);
    for (int i = 0; i < lines; ++i) {
        text += "G1 X" + std::to_string(i % 200) + "." + std::to_string(i % 10) + " Y" + std::to_string(i % 150) +
                " E" + std::to_string(i % 7) + ".25 F1800\n";
    }
    return text;
}

struct Run {
    const char* name;
    int lines;
    int baud;
    double corruptShare;
};

// A print controller on its own connection, without a log file, and a way
// to wait for the end of its print.
class BenchPrint {
public:
    explicit BenchPrint(GCodeText* text) : controller(serial, settings, text, nullptr, nullptr, &view, nullptr) {
        serial.SetView(&view);
        serial.SetSettings(&settings);
        controller.onPrintFinished = [this] {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
            done_.notify_all();
        };
    }

    template <class Duration>
    bool WaitForTheEnd(Duration limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        return done_.wait_for(lock, limit, [&] { return finished_; });
    }

    ProcessController settings = WithoutLogFile();
    RepRapSerial serial;
    DroppingPrinterView view;
    PrintController controller;

private:
    static ProcessController WithoutLogFile() {
        ProcessController settings;
        settings.FileLogginEnabled = false;
        return settings;
    }

    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
};

bool Stream(const Run& run) {
    FirmwareSimulator::Options options;
    options.greeting = true;
    options.baud = run.baud;
    options.corruptShare = run.corruptShare;
    options.seed = 11;
    FirmwareSimulator firmware(options);

    StringGCodeText text;
    text.Append(Job(run.lines));
    BenchPrint print(&text);
    RepRapSerial& serial = print.serial;

    serial.Connect(firmware.SlavePath(), 115200);
    if (!serial.WaitForConnection(5000)) {
        std::printf("%-28s no connection to the simulator\n", run.name);
        return false;
    }

    double firmwareCpu0 = firmware.ThreadCpuSeconds();
    double cpu0 = ProcessCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    print.controller.StartPrint();
    bool ended = print.WaitForTheEnd(std::chrono::minutes(10));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double hostCpu = (ProcessCpuSeconds() - cpu0) - (firmware.ThreadCpuSeconds() - firmwareCpu0);

    int received = 0;
    bool inOrder = true;
    for (const AcceptedLine& line : firmware.Accepted()) {
        if (line.number < 0) continue;
        inOrder = inOrder && line.number == received;
        ++received;
    }
    bool complete = ended && inOrder && received == run.lines;
    std::printf("%-28s %7d lines %8.2f s %9.0f lines/s %7.2f us host CPU/line  resends %5d  %s\n", run.name,
                run.lines, seconds, run.lines / seconds, hostCpu / run.lines * 1e6, firmware.ResendRequests(),
                complete ? "complete, in order" : "INCOMPLETE");
    return complete;
}

// ---- peak memory of a large job ----

// A job of about `bytes` bytes as slicers write them; returns its job lines
// (the lines that hold a command).
long long WriteLargeJob(const std::string& path, long long bytes) {
    std::ofstream out(path, std::ios::binary);
    std::string chunk;
    long long written = 0, commands = 0;
    for (long long i = 0; written < bytes; ++i) {
        chunk.clear();
        if (i % 500 == 0) chunk += ";LAYER:" + std::to_string(i / 500) + "\n";
        if (i % 97 == 0) chunk += "\n";
        chunk += "G1 X" + std::to_string(i % 200) + "." + std::to_string(i % 1000) + " Y" +
                 std::to_string((i * 7) % 200) + "." + std::to_string(i % 997) + " E" + std::to_string(i % 31) +
                 ".0" + std::to_string(i % 89) + (i % 20 == 0 ? " F1800 ; perimeter\n" : "\n");
        ++commands;
        out << chunk;
        written += static_cast<long long>(chunk.size());
    }
    return out ? commands : -1;
}

long long JobLinesOf(const std::string& countPath) {
    std::ifstream in(countPath);
    long long count = -1;
    in >> count;
    return count;
}

// The resident memory of this process now, in kB.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

std::string Folder(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

struct ChildRun {
    bool exited0 = false;
    double seconds = 0;
    long peakKb = 0;
};

// Runs the program with arguments in folder, standard output to /dev/null and
// standard error to errPath; its peak resident memory from wait4.
ChildRun RunChild(const std::vector<std::string>& args, const std::string& folder, const std::string& errPath) {
    ChildRun run;
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(97);
        int sink = open("/dev/null", O_WRONLY);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(sink, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(98);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.exited0 = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakKb = usage.ru_maxrss;
    return run;
}

// Job lines the simulator took, if they came in order from line 0.
long long TakenInOrder(const FirmwareSimulator& firmware) {
    long long received = 0;
    for (const AcceptedLine& line : firmware.Accepted()) {
        if (line.number < 0) continue;
        if (line.number != received) return -1;
        ++received;
    }
    return received;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void ReportRun(const char* name, const ChildRun& run, long long taken, long long expected, const std::string& extra) {
    std::printf("%-38s %8.1f s   peak %8.1f MB%s   %s\n", name, run.seconds, run.peakKb / 1024.0, extra.c_str(),
                run.exited0 && taken == expected ? "complete, in order" : "INCOMPLETE");
}

// Descriptors of this process onto files that have no name any more.
int UnnamedFilesOpen() {
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        char target[4096];
        ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        target[length] = '\0';
        if (std::strstr(target, " (deleted)")) ++count;
    }
    return count;
}

// The window's way, in a process of its own: the text held whole (as the
// editor holds it), then printed by the print controller.  Standard error
// gets the resident memory once the text is held, in kB, and how long the
// start took (the copy, its check and its estimate), in seconds.  A copy
// still open after the print is a failure.
int WindowChild(const std::string& path, const std::string& port) {
    StringGCodeText text;
    {
        // Read at its size: a string grown while it is read would reach
        // half as much again as the text for a moment, above the print's peak.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        std::string content(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(content.data(), static_cast<std::streamsize>(content.size()));
        text.Take(std::move(content));
    }
    std::fprintf(stderr, "%ld\n", ResidentKb());
    BenchPrint print(&text);
    print.serial.Connect(port, 115200);
    if (!print.serial.WaitForConnection(5000)) return 3;
    auto start = std::chrono::steady_clock::now();
    print.controller.StartPrint();
    std::fprintf(stderr, "%.2f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!print.WaitForTheEnd(std::chrono::hours(2))) return 4;
    return UnnamedFilesOpen() == 0 ? 0 : 5;
}

std::string Absolute(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    std::string absolute = resolved ? resolved : path;
    std::free(resolved);
    return absolute;
}

int MemoryRuns(const std::string& self, long long megabytes, const std::string& folder, const std::string& only) {
    std::string job = folder + "/job-" + std::to_string(megabytes) + "mb.gcode";
    std::string countPath = job + ".lines";
    long long expected = JobLinesOf(countPath);
    struct stat info;
    if (expected < 0 || stat(job.c_str(), &info) != 0) {
        expected = WriteLargeJob(job, megabytes * 1000000);
        std::ofstream(countPath) << expected << "\n";
    }
    if (expected < 0 || stat(job.c_str(), &info) != 0) {
        std::fprintf(stderr, "stream_bench: cannot write %s\n", job.c_str());
        return 2;
    }
    std::printf("job %s: %.1f MB, %lld job lines\n", job.c_str(), info.st_size / 1e6, expected);
    // The command line's settings: no communication log file of the whole job.
    std::string cli = Folder(self) + "/../vexilo-cli";
    std::string settingsFolder = folder + "/cli-settings";
    std::string prepare = "mkdir -p '" + settingsFolder + "' && cd '" + settingsFolder + "' && '" + cli +
                          "' save-settings >/dev/null && sed -i 's/FileLogginEnabled=\"1\"/FileLogginEnabled=\"0\"/' vexilo.xml";
    if (std::system(prepare.c_str()) != 0) {
        std::fprintf(stderr, "stream_bench: cannot prepare %s\n", settingsFolder.c_str());
        return 2;
    }
    bool allComplete = true;
    FirmwareSimulator::Options options;
    options.greeting = true;
    if (only.empty() || only == "cli") {
        FirmwareSimulator firmware(options);
        std::string err = folder + "/cli.err";
        ChildRun run = RunChild({cli, "print", job, "--port", firmware.SlavePath(), "--baud", "115200"}, settingsFolder, err);
        long long taken = TakenInOrder(firmware);
        bool said = ReadAll(err) == "Print done\n";
        run.exited0 = run.exited0 && said;
        ReportRun("vexilo-cli print", run, taken, expected, "");
        allComplete = allComplete && run.exited0 && taken == expected;
    }
    if (only.empty() || only == "window") {
        FirmwareSimulator firmware(options);
        std::string err = folder + "/window.err";
        ChildRun run = RunChild({self, "--window-child", job, firmware.SlavePath()}, folder, err);
        long long taken = TakenInOrder(firmware);
        std::istringstream said(ReadAll(err));
        long heldKb = 0;
        double startSeconds = 0;
        said >> heldKb >> startSeconds;
        char extra[128];
        std::snprintf(extra, sizeof extra, " (text held %.1f MB, beyond it %.1f MB; start %.2f s)", heldKb / 1024.0,
                      (run.peakKb - heldKb) / 1024.0, startSeconds);
        ReportRun("print of a held G-code text (window)", run, taken, expected, extra);
        allComplete = allComplete && run.exited0 && taken == expected;
    }
    return allComplete ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--window-child") == 0) return WindowChild(argv[2], argv[3]);
    if (argc >= 4 && std::strcmp(argv[1], "--memory") == 0)
        return MemoryRuns(Absolute(argv[0]), std::atoll(argv[2]), Absolute(argv[3]), argc > 4 ? argv[4] : "");
    int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (lines <= 0) {
        std::fprintf(stderr, "usage: stream_bench [LINES] | --memory MB DIR [cli|window]\n");
        return 2;
    }
    const Run runs[] = {
        {"unpaced", lines, 0, 0.0},
        {"115200 baud", 3000, 115200, 0.0},
        {"115200 baud, 2% corrupted", 3000, 115200, 0.02},
    };
    bool allComplete = true;
    for (const Run& run : runs) allComplete = Stream(run) && allComplete;
    return allComplete ? 0 : 1;
}
