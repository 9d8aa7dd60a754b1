// Lines per second of a print against the real printer firmware on its
// simulated board (in step with the wall clock, 115200 baud), next to what
// the line can carry and next to a host that sends one line at a time and
// waits for its "ok" (the same connection with a window of one).
//
//   firmware_throughput MARLIN_SIM FIRMWARE_DIR [LINES]
//
// Two jobs: commands that move nothing and answer only "ok" ("M82"), where the line and the
// host's turnaround are all that count, and short extruding moves around a
// circle, where the firmware's planner sets the pace.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "printer/RepRapSerial.h"
#include "support/DroppingPrinterView.h"
#include "printer/WireFormat.h"

namespace {

using Clock = std::chrono::steady_clock;

// The simulated board, its port linked at a path of its own.
class Board {
public:
    Board(const std::string& sim, const std::string& elf, const std::string& link) : link_(link) {
        pid_ = fork();
        if (pid_ == 0) {
            execl(sim.c_str(), sim.c_str(), "-f", elf.c_str(), "-l", link.c_str(), nullptr);
            _exit(127);
        }
        struct stat info;
        for (int i = 0; i < 500 && stat(link.c_str(), &info) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Board() {
        kill(pid_, SIGTERM);
        int status;
        waitpid(pid_, &status, 0);
        unlink(link_.c_str());
    }

private:
    std::string link_;
    pid_t pid_ = -1;
};


std::vector<std::string> StillJob(int lines) { return std::vector<std::string>(static_cast<size_t>(lines), "M82"); }

std::vector<std::string> MotionJob(int lines) {
    std::vector<std::string> job;
    char text[96];
    for (int i = 1; i <= lines; ++i) {
        double angle = i * 2 * M_PI / 180;
        std::snprintf(text, sizeof text, "G1 X%.3f Y%.3f E0.05 F1800", 30 + 10 * std::cos(angle),
                      30 + 10 * std::sin(angle));
        job.push_back(text);
    }
    return job;
}

struct Run {
    double seconds = 0;
    bool done = false;
};

// Connects (the board restarts and greets), resets the line counter and
// times the job from its first line to "Print done".
Run Print(const std::string& sim, const std::string& elf, const std::vector<std::string>& job, int window) {
    std::string link = "/tmp/vexilo-throughput-" + std::to_string(getpid());
    Board board(sim, elf, link);
    LineLimits limits;
    limits.window = window;
    DroppingPrinterView view;
    RepRapSerial serial;
    serial.SetView(&view);
    serial.SetLimits(limits);
    serial.Connect(link, 115200);
    serial.WaitForConnection(10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the boot text
    Run run;
    if (serial.IsConnected()) {
        serial.SendNumbered("M110", -1);
        auto start = Clock::now();
        serial.StartJob(job);
        serial.SendNextLine();
        while (serial.IsPrinting() && Clock::now() - start < std::chrono::minutes(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.done = !serial.IsPrinting() && serial.StopReason().empty();
    }
    serial.Disconnect();
    return run;
}

// Job lines per second a 115200 baud 8N1 line carries (10 bits a byte).
double Capacity(const std::vector<std::string>& job) {
    double bytes = 0;
    for (size_t i = 0; i < job.size(); ++i) bytes += NumberedLine(job[i], static_cast<int>(i)).size() + 2;
    return 115200.0 / 10 / (bytes / job.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: firmware_throughput MARLIN_SIM FIRMWARE_DIR [LINES]\n");
        return 2;
    }
    std::string sim = argv[1];
    std::string elf = std::string(argv[2]) + "/marlin-1.1.9-ramps-115200.elf";
    int lines = argc > 3 ? std::atoi(argv[3]) : 2000;
    std::printf("%-22s %12s %14s %16s %8s\n", "job (115200 baud)", "capacity", "window of 4",
                 "one at a time", "ratio");
    struct Job {
        const char* name;
        std::vector<std::string> lines;
    };
    for (const Job& job : {Job{"still (M82)", StillJob(lines)}, Job{"motion (circle)", MotionJob(lines / 2)}}) {
        Run window = Print(sim, elf, job.lines, LineLimits().window);
        Run single = Print(sim, elf, job.lines, 1);
        double n = static_cast<double>(job.lines.size());
        std::printf("%-22s %8.0f l/s %10.0f l/s%s %12.0f l/s%s %7.2fx\n", job.name, Capacity(job.lines),
                     n / window.seconds, window.done ? "" : "!", n / single.seconds, single.done ? "" : "!",
                     single.seconds / window.seconds);
        std::fflush(stdout);
    }
    std::printf("(l/s: job lines per second; ! marks a job that did not end with \"Print done\")\n");
    return 0;
}
