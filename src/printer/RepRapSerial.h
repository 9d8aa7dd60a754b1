#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "printer/BufferedAsyncSerial.h"
#include "printer/CommunicationLog.h"
#include "printer/PortCloser.h"
#include "printer/ReplyLineSplitter.h"
#include "printer/WatchTimer.h"

class PrinterView;
class ProcessController;
class Timers;

// The connection to the printer firmware: opens the serial port, streams the
// lines of a print job numbered and checksummed, acts on the firmware's
// replies and logs the communication.
//
// Threads: the user-interface thread calls the operations; the serial port's
// thread delivers replies (HandleReceived) and through them sends the next
// lines; a watch thread of this object notices a silent firmware and the end
// of a job; old ports are closed on a thread of their own, so no caller ever
// waits for a serial thread.  The shared state is kept under one mutex,
// which is never held while the view is called.
//
// Flow control: at most MaxUnacknowledged commands (numbered lines and
// unnumbered commands alike), and no more than ReceiveBufferBytes bytes of
// them, go out without an "ok"; further commands wait in order and go out as
// acknowledgements come in.  A firmware reads nothing while a move waits for
// room in its planner: whatever it has not read must fit its receive buffer.
class RepRapSerial {
public:
    static constexpr int MaxUnacknowledged = 4;
    // A stock firmware's receive ring holds 128 bytes; bytes beyond it are lost.
    static constexpr std::size_t ReceiveBufferBytes = 127;
    static constexpr double ConnectTimeoutSeconds = 5.0;
    static constexpr double TemperaturePollDelaySeconds = 1.0;
    // With commands unacknowledged, this long without a reply lets sending go on.
    static constexpr std::chrono::milliseconds SilenceTime{1000};
    // After the last line is acknowledged, this long without a resend
    // request ends the job with "Print done" (other traffic may go on).
    static constexpr std::chrono::milliseconds QuietTime{400};

    RepRapSerial();
    ~RepRapSerial();
    RepRapSerial(const RepRapSerial&) = delete;
    RepRapSerial& operator=(const RepRapSerial&) = delete;

    // Wiring, before the first Connect.  A null view means no window (log
    // lines to standard output); null timers mean no connect timeout and no
    // temperature poll; null settings mean file logging off and the default
    // line limit.
    void SetView(PrinterView* view);
    void SetTimers(Timers* timers);
    // FileLogginEnabled, ClearLogfilesWhenPrintStarts and LogLinesKept are read
    // from the record each time a line is logged.
    void SetSettings(const ProcessController* settings);
    // The controller's FinishPrint, run after "Print done" (on a background thread).
    void SetFinishPrint(std::function<void()> finishPrint);
    // The temperature poll, armed 1 second after each Connect.
    void SetTemperaturePoll(std::function<void()> poll);
    // Default "./Vexilo.log".
    void SetLogFileName(const std::string& fileName);

    void Connect(const std::string& portName, int speed);
    void Disconnect();
    // Blocks until no connect attempt is running or the time is up; returns
    // whether the printer is connected then.
    bool WaitForConnection(int milliseconds);

    void AddLine(const std::string& text);
    // Sends the next line of the job (when printing and a slot is free), or
    // ends the job once every line is acknowledged.
    void SendNextLine();
    void SendNumbered(const std::string& text, int lineNumber);
    void SendNow(const std::string& text);
    void SendDebugLevel();
    void HandleReceived(const char* bytes, std::size_t count);
    void LogLine(const std::string& text, bool isError);
    void LogEcho(const std::string& text);

    // Shared state, each read or change made under the state lock.
    bool IsPrinting() const;
    void SetPrinting(bool printing);
    bool IsConnected() const;
    bool IsConnecting() const;
    int NextLine() const;
    void SetNextLine(int nextLine);
    std::vector<std::string> Lines() const;
    std::size_t LineCount() const;
    void ClearLines();
    // Replaces Lines, sets NextLine to 0 and printing on, in one step.
    void StartJob(std::vector<std::string> lines);
    // Commands sent and not yet acknowledged.
    int Unacknowledged() const;
    // Commands waiting for a free slot.
    std::size_t Waiting() const;
    std::uint16_t DebugMask() const;
    void SetDebugMask(std::uint16_t mask);
    int TimeoutId() const;
    std::string InBuffer() const;

private:
    class RepRapBufferedAsyncSerial : public BufferedAsyncSerial {
    public:
        explicit RepRapBufferedAsyncSerial(RepRapSerial* owner) : owner_(owner) {}
        ~RepRapBufferedAsyncSerial() override;

    protected:
        void OnReceived(const char* bytes, std::size_t count) override;

    private:
        RepRapSerial* owner_;
    };

    struct Effects;  // view and log work found under the lock, done after it
    struct Outgoing {
        std::string wire;     // the bytes for the port
        std::string logText;  // "SendData:..." or "Sending:..."
        int commands = 0;     // how many acknowledgements it will bring
        bool reset = false;   // the line counter reset, "N-1 M110"
    };

    using Lock = std::unique_lock<std::mutex>;

    bool FitsLocked(const Outgoing& outgoing) const;
    void ForgetOldestInFlightLocked();
    void KeepOldestInFlightLocked(std::size_t count);

    void HandleReceivedFrom(const AsyncSerial* port, const char* bytes, std::size_t count);
    void HandleReply(const std::string& line, Effects& effects);
    void Acknowledge(Effects& effects);
    void HandleResend(const std::string& rest, Effects& effects);
    void MarkConnected(Effects& effects);

    void SendNextLineLocked(Effects& effects);
    void FillWindowLocked(Effects& effects);
    bool PortFailedLocked(Effects& effects);
    void SendNumberedLocked(const std::string& text, int lineNumber, Effects& effects);
    void SendNowLocked(const std::string& text, Effects& effects);
    void EnqueueLocked(Outgoing outgoing, Effects& effects);
    void DrainWaitingLocked(Effects& effects);
    void SendCountedLocked(const Outgoing& outgoing, Effects& effects);
    bool ResetLostLocked();
    void WriteLocked(const Outgoing& outgoing, Effects& effects);
    void BeginFinishLocked();
    void ArmWatchLocked();
    void OnWatchTimer();
    void FinishJobLocked(Effects& effects);
    void ResetFlowLocked();
    int WindowLocked() const;
    void ConnectTimedOut(int id);
    std::unique_ptr<RepRapBufferedAsyncSerial> ReplacePortLocked();

    void Apply(Effects& effects);
    void Emit(const std::string& text, bool isError, bool isEcho);
    float SpeedMultiplier();

    // Connection lock and condition of WaitForConnection.
    std::mutex connectionMutex_;
    std::condition_variable connectionCondition_;

    // Everything below the state lock.
    mutable std::mutex stateMutex_;
    std::unique_ptr<RepRapBufferedAsyncSerial> port_;
    bool printing_ = false;
    std::vector<std::string> lines_;
    bool connected_ = false;
    bool connecting_ = false;
    int nextLine_ = 0;
    ReplyLineSplitter inBuffer_;
    std::uint16_t debugMask_ = 7;
    int timeoutId_ = 0;

    int unacknowledged_ = 0;
    // The bytes of each unacknowledged command, oldest first, and their sum.
    std::deque<std::size_t> inFlightBytes_;
    std::size_t bytesInFlight_ = 0;
    std::deque<Outgoing> waiting_;
    // Resend de-duplication: the line of the last request followed, how many
    // commands were in flight behind the rejected one then (each may bring one
    // more request for the same line), and whether the next "ok" belongs to
    // such an ignored request.
    int lastResendLine_ = -2;
    int resendEchoesLeft_ = 0;
    bool skipNextOk_ = false;
    bool recovering_ = false;  // a resend is being served: one command at a time
    // Acknowledgements still due up to and including the latest counter
    // reset (0: it was answered).  No job line goes out before it is, so that
    // a resend request meanwhile is known to mean a reset that did not take.
    int acksUntilReset_ = 0;
    Outgoing lastReset_;
    std::chrono::steady_clock::time_point lastActivity_;
    bool finishPending_ = false;
    std::chrono::steady_clock::time_point finishPendingSince_;

    PrinterView* view_ = nullptr;
    Timers* timers_ = nullptr;
    const ProcessController* settings_ = nullptr;
    std::function<void()> finishPrint_;
    std::function<void()> temperaturePoll_;
    std::shared_ptr<RepRapSerial*> alive_;  // timers hold it weakly

    CommunicationLog log_;
    PortCloser closer_;
    WatchTimer watch_;  // last member: its thread stops first
};
