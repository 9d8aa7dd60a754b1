#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/firmware/FirmwareLineHandler.h"

// A printer firmware on the master side of a pseudo-terminal pair.  The code
// under test opens SlavePath() like a serial device; the firmware runs in its
// own thread, applies the rules of FirmwareLineHandler to every received line
// and records what it accepted.
//
//   FirmwareSimulator firmware;            // or FirmwareSimulator(options)
//   serial.Connect(firmware.SlavePath(), 115200);
//   firmware.WaitForAccepted(3000, 20000);
//   firmware.Accepted();                    // numbers and commands, in order
class FirmwareSimulator {
public:
    struct Options {
        bool crlf = false;                 // end replies with "\r\n" instead of "\n"
        bool greeting = false;             // "start" each time the device is opened
        int greetingDelayMs = 100;         // after the opening, as a firmware boots after the reset
        bool echoCommands = false;         // "Echo:" + command before each "ok"
        int baud = 0;                      // read no faster than baud / 10 bytes per second; 0 = unpaced
        double corruptShare = 0.0;         // share of received lines with one character damaged
        double corruptByteShare = 0.0;     // share of received bytes with one random bit flipped (line
                                           // ends too: lines run together)
        uint32_t seed = 1;                 // of the corruption's random choice
        std::set<size_t> corruptLines;     // indices (from 0) of received lines damaged besides the share
        int lastNumber = 0;                // line counter at power-up (an earlier job leaves it higher)
        bool dropOkAfterResend = false;    // never send the "ok" that follows "Resend: n"
        bool shortResend = false;          // ask for a line with "rs n" (no "Error:" line) instead
        bool zeroAfterReplies = false;     // a zero byte after every reply's line end
        int restartAfterAccepted = -1;     // the board resets once this many lines were accepted: the
                                           // reply being sent is cut to restartCut, the greeting and
                                           // Marlin's reset line follow, the line counter is 0; -1 = never
        std::string restartCut = "echo:N";
        bool restartGreets = true;         // false: the reset says nothing at all
        int haltAfterAccepted = -1;        // once this many lines were accepted: "Error:Printer halted.
                                           // kill() called!", then nothing read or answered; -1 = never
        std::set<int> dropOkForLines;      // accepted line numbers whose "ok" is not sent
        int hangUpAfterAccepted = -1;      // close the line once this many lines were accepted (their
                                           // replies are lost with it); -1 = never
        bool mute = false;                 // read and record, but answer nothing
        size_t receiveBufferSize = 128;    // bytes the firmware reads ahead (discarded on an error)
        size_t commandBufferSize = 0;      // bytes of one command, its ending zero included, as Marlin's
                                           // MAX_CMD_SIZE: the rest of a longer line is dropped; 0 = no limit
        float temperature = 21.5f;         // reported by "ok T:"
        std::optional<float> bedTemperature;  // when set, "ok T:" also reports " B:" with M140's target
        std::string answerNumberedWith;    // when set: every numbered line is answered this and "ok",
                                           // and taken by nobody (a firmware gone wrong)
        int commandMs = 0;                 // time each taken command runs before its "ok" (0: at once)
        bool dwells = false;               // with commandMs: a taken "G4 P<ms>" or "G4 S<s>" runs that
                                           // long more, as a printer waits
        size_t queueSize = 4;              // commands held when they take time; while it is full the
                                           // firmware reads nothing from its receive buffer
        bool loseOverflow = false;         // bytes arriving at a full receive buffer are lost, as a
                                           // real ring's are (else they wait on the line)
    };

    FirmwareSimulator();
    explicit FirmwareSimulator(Options options);
    ~FirmwareSimulator();
    FirmwareSimulator(const FirmwareSimulator&) = delete;
    FirmwareSimulator& operator=(const FirmwareSimulator&) = delete;

    // The device path the host opens ("/dev/pts/N").
    const std::string& SlavePath() const { return slavePath_; }

    // Ends the firmware thread and closes the pseudo-terminal.
    void Stop();
    // Closes the master side now: the host's next read or write fails and
    // replies it has not read yet are lost.
    void HangUp();
    bool HungUp() const { return hungUp_; }

    // Sends a reply line (the configured line end is appended) or raw bytes.
    void SendReply(const std::string& line);
    void SendRaw(const std::string& bytes);
    void SetMute(bool mute);
    // What "ok T:" reports from now on, as the heaters' sensors read.
    void SetTemperatures(float nozzle, std::optional<float> bed);

    std::vector<AcceptedLine> Accepted() const;
    std::vector<std::string> ManualCommands() const;
    std::vector<std::string> RawLines() const;     // every received line, as it came off the line
    std::string ReceivedBytes() const;              // every received byte
    int ResendRequests() const;
    int CorruptedLines() const;
    int LastNumber() const;
    size_t LostBytes() const;

    // Block until the condition holds or the time is up; return whether it holds.
    bool WaitForAccepted(size_t count, int timeoutMs) const;
    bool WaitForRawLines(size_t count, int timeoutMs) const;
    bool WaitForManualCommands(size_t count, int timeoutMs) const;
    // Waits for the manual command at index `from` or later.
    bool WaitForManualCommand(const std::string& command, size_t from, int timeoutMs) const;

    // CPU time the firmware thread has used so far (seconds), so that a
    // benchmark can leave it out of the host's figures; 0 once stopped.
    double ThreadCpuSeconds();

    static const char* LineEnd(bool crlf) { return crlf ? "\r\n" : "\n"; }

private:
    using Clock = std::chrono::steady_clock;

    void OpenPseudoTerminal();
    void Run();
    void ReadAvailable();
    void HandleCompleteLines();
    void HandleLine(const std::string& line);
    void FlushOutput();
    void RunDueCommands();
    // What a taken command adds to commandMs: its dwell, when dwells is set.
    int DwellMs(const std::string& command) const;
    int MsUntilNextCommandEnds() const;
    void Queue(const std::string& bytes);
    void QueueReply(const std::string& line);
    bool ResetOrHaltAfterAccepted();
    void CloseMaster();
    size_t ReadAllowance();
    int MsUntilNextByte() const;
    void WatchOpens();
    void HandleOpenEvents();
    void GreetWhenDue(int& timeoutMs);
    void Wake();
    template <typename Predicate>
    bool WaitFor(int timeoutMs, Predicate predicate) const;

    Options options_;
    std::string slavePath_;
    int master_ = -1;
    int slave_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int openWatch_ = -1;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    FirmwareLineHandler handler_;
    std::string input_;            // the firmware's receive buffer
    struct RunningCommand {
        Clock::time_point done;
        std::vector<std::string> replies;
    };
    std::deque<RunningCommand> commands_;  // taken, not yet answered (commandMs > 0)
    size_t lostBytes_ = 0;
    std::string output_;           // replies not yet written
    std::string received_;
    std::vector<std::string> rawLines_;
    int corrupted_ = 0;
    bool hangUpRequested_ = false;
    bool restarted_ = false;
    bool halted_ = false;
    std::mt19937 random_;

    bool greetingDue_ = false;
    Clock::time_point greetAt_;
    Clock::time_point paceStart_;
    uint64_t bytesRead_ = 0;

    std::atomic<bool> stopping_{false};
    std::atomic<bool> hungUp_{false};
    std::thread thread_;
};
