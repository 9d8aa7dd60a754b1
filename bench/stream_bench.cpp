// Streams print jobs through a pseudo-terminal to the firmware simulator and
// prints lines per second and the host's CPU time per line.
//
//   stream_bench [LINES]        unpaced job of LINES lines (default 100000),
//                               then 3000 lines paced at 115200 baud, clean
//                               and with 2 % of the lines corrupted
//
// Host CPU = CPU time of the whole process (every thread: the caller, the
// serial port's I/O thread, the connection's watch thread) minus the CPU time
// of the simulator's own thread, read from its thread CPU clock.  Log lines go
// to a view that drops them after they were formatted, so terminal output is
// not part of the figures.

#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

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

bool Stream(const Run& run) {
    FirmwareSimulator::Options options;
    options.greeting = true;
    options.baud = run.baud;
    options.corruptShare = run.corruptShare;
    options.seed = 11;
    FirmwareSimulator firmware(options);

    ProcessController settings;
    settings.FileLogginEnabled = false;
    RepRapSerial serial;
    DroppingPrinterView view;
    serial.SetView(&view);
    serial.SetSettings(&settings);
    StringGCodeText text;
    text.Append(Job(run.lines));
    PrintController controller(serial, settings, &text, nullptr, nullptr, &view, nullptr);

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    controller.onPrintFinished = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        done.notify_all();
    };

    serial.Connect(firmware.SlavePath(), 115200);
    if (!serial.WaitForConnection(5000)) {
        std::printf("%-28s no connection to the simulator\n", run.name);
        return false;
    }

    double firmwareCpu0 = firmware.ThreadCpuSeconds();
    double cpu0 = ProcessCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    controller.StartPrint();
    bool ended;
    {
        std::unique_lock<std::mutex> lock(mutex);
        ended = done.wait_for(lock, std::chrono::minutes(10), [&] { return finished; });
    }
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

}  // namespace

int main(int argc, char** argv) {
    int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (lines <= 0) {
        std::fprintf(stderr, "usage: stream_bench [LINES]\n");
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
