#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "cli/Commands.h"
#include "cli/ProfileOption.h"
#include "cli/ProgressLine.h"
#include "cli/ProgressText.h"
#include "ports/StderrAlerts.h"
#include "files/ReadableFile.h"
#include "ports/Timers.h"
#include "printer/JobFile.h"
#include "printer/JobStore.h"
#include "printer/JobText.h"
#include "printer/PrintController.h"
#include "printer/RepRapSerial.h"
#include "settings/ProcessController.h"

namespace {

const char* const kUsage = "usage: vexilo-cli print FILE.gcode --port DEVICE [--baud N] [--profile NAME]";
constexpr int kInterruptedStatus = 130;
constexpr auto kLoopStep = std::chrono::milliseconds(20);
constexpr auto kProgressStep = std::chrono::milliseconds(200);

struct PrintOptions {
    std::string file;
    std::string port;
    int baud = 0;  // 0: the settings file's m_iSerialSpeed
};

bool ParseBaud(const std::string& text, int& baud) {
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    baud = std::atoi(text.c_str());
    return baud > 0;
}

bool ParseOptions(const Arguments& args, PrintOptions& options) {
    bool portGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool hasValue = i + 1 < args.size();
        if (arg == "--port") {
            if (!hasValue || portGiven || args[i + 1].empty()) return false;
            options.port = args[++i];
            portGiven = true;
        } else if (arg == "--baud") {
            if (!hasValue || options.baud != 0 || !ParseBaud(args[++i], options.baud)) return false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return false;
        } else {
            if (!options.file.empty()) return false;
            options.file = arg;
        }
    }
    return portGiven && !options.file.empty();
}

std::atomic<bool> interrupted{false};

void OnInterrupt(int) { interrupted = true; }

void CatchInterrupt() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

// One progress line on standard error, kept up to date while it is a
// terminal: the job's lines the printer has taken, and the time so far and
// left (PrintController::Times).
class PrintProgress {
public:
    PrintProgress() : line_(isatty(STDERR_FILENO) != 0) {}

    // Shown at most every kProgressStep.
    void Show(PrintController& controller) {
        if (!line_.Shown()) return;
        auto now = std::chrono::steady_clock::now();
        if (now - lastShown_ < kProgressStep) return;
        lastShown_ = now;
        Draw(controller);
    }
    // Every line of the job went through.
    void Finish(PrintController& controller) {
        if (line_.Shown()) Draw(controller);
        End();
    }
    void End() { line_.End(); }

private:
    void Draw(PrintController& controller) {
        if (std::optional<PrintTimes> times = controller.Times()) line_.Show(PrintProgressText(*times));
    }

    ProgressLine line_;
    std::chrono::steady_clock::time_point lastShown_{};
};

// Runs the connection's timers (connect timeout, temperature poll) while a
// connect attempt lasts, at most the program's connect wait and a little
// more, so that the connection's own timeout can end the attempt first.
// Returns whether the printer answered.
bool WaitForPrinter(RepRapSerial& serial, TimerQueue& timers) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PrintController::ConnectWaitMs) +
                    std::chrono::milliseconds(250);
    while (serial.IsConnecting() && !interrupted && std::chrono::steady_clock::now() < deadline) {
        timers.RunDue();
        serial.WaitForConnection(static_cast<int>(kLoopStep.count()));
    }
    timers.RunDue();
    return serial.IsConnected();
}

int Fail(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "vexilo-cli: %s\n", message.c_str());
    return 1;
}

int Interrupted(PrintController& controller, PrintProgress& progress) {
    progress.End();
    controller.ConnectToPrinter(false);
    std::fflush(stdout);
    std::fprintf(stderr, "vexilo-cli: interrupted, disconnected from the printer\n");
    return kInterruptedStatus;
}

}  // namespace

int RunPrint(const Arguments& given) {
    Arguments args = given;
    std::string profile;
    PrintOptions options;
    if (!TakeProfileOption(args, profile) || !ParseOptions(args, options)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    std::string unreadable = WhyCannotRead(options.file);
    if (!unreadable.empty()) return Fail(options.file + ": cannot be read: " + unreadable);

    // A profile holds no port or speed: they come from the command line (the
    // speed from the settings when --baud is not given).
    ProcessController settings;
    if (int settingsStatus = LoadCommandSettings(settings, profile)) return settingsStatus;
    settings.m_sPortName = options.port;
    if (options.baud > 0) settings.m_iSerialSpeed = options.baud;

    // The job is the file: its lines are read from it as they are sent, and
    // found again by where they begin.  The walk that finds them checks them.
    auto file = std::make_unique<JobFile>(options.file, options.file);
    if (!file->why().empty()) return Fail(options.file + ": cannot be read: " + file->why());
    JobCheck check;
    JobStore job;
    try {
        job = JobStore::Reading(std::move(file), check, settings.m_iMaxLineLength);
    } catch (const JobReadError& error) {
        return Fail(error.what());
    }
    // Nothing goes to the printer from a file that is not G-code.
    if (check.noCommand)
        return Fail(options.file + ": line " + std::to_string(check.noCommand->number) +
                    " is not a G-code command: " + check.noCommand->text);
    if (check.tooLong.count > 0)
        return Fail(options.file + ": " + DescribeLongLines(check.tooLong, settings.m_iMaxLineLength) +
                    "; nothing was sent");
    // Line numbers on the wire are 32-bit.
    if (check.jobLines > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return Fail(options.file + ": " + std::to_string(check.jobLines) + " lines to send, more than a print numbers (" +
                    std::to_string(std::numeric_limits<int>::max()) + "); nothing was sent");

    CatchInterrupt();
    TimerQueue timers;
    StderrAlerts alerts;
    RepRapSerial serial;
    // The connection's log goes to standard output.
    serial.SetUnviewedLog(WriteToStandardOutput);
    serial.SetTimers(&timers);
    serial.SetSettings(&settings);
    PrintController controller(serial, settings, nullptr, &alerts, nullptr, nullptr, &timers);
    std::atomic<bool> finished{false};
    controller.onPrintFinished = [&finished] { finished = true; };
    PrintProgress progress;

    auto started = std::chrono::steady_clock::now();
    controller.ConnectToPrinter(true);
    bool connected = WaitForPrinter(serial, timers);
    if (interrupted) return Interrupted(controller, progress);
    if (!connected) {
        bool timedOut = std::chrono::steady_clock::now() - started >=
                        std::chrono::milliseconds(PrintController::ConnectWaitMs);
        controller.ConnectToPrinter(false);
        if (timedOut)
            return Fail("no answer from the printer on " + options.port + " within " +
                        std::to_string(PrintController::ConnectWaitMs) + " ms");
        return Fail("cannot open the port " + options.port);
    }

    controller.StartPrint(std::move(job));
    while (!finished) {
        if (interrupted) return Interrupted(controller, progress);
        if (!serial.IsConnected()) {
            progress.End();
            return Fail("the connection to the printer on " + options.port + " failed during the print");
        }
        std::string stopped = serial.StopReason();
        if (!stopped.empty()) {
            progress.End();
            controller.ConnectToPrinter(false);
            return Fail(stopped);
        }
        timers.RunDue();
        progress.Show(controller);
        std::this_thread::sleep_for(kLoopStep);
    }
    progress.Finish(controller);
    std::fflush(stdout);
    std::fprintf(stderr, "Print done\n");
    return 0;
}
