#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "printer/BufferedAsyncSerial.h"
#include "printer/CallGate.h"
#include "printer/CommunicationLog.h"
#include "printer/JobStore.h"
#include "printer/LineProtocol.h"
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
// What goes out when, and what each reply means, is decided by a
// LineProtocol run under the state lock; this class moves the bytes, keeps
// the connection and carries out the protocol's steps.
class RepRapSerial {
public:
    static constexpr int MaxUnacknowledged = LineProtocol::Limits().window;
    static constexpr std::size_t ReceiveBufferBytes = LineProtocol::Limits().receiveBufferBytes;
    static constexpr double ConnectTimeoutSeconds = 5.0;
    static constexpr double TemperaturePollDelaySeconds = 1.0;

    RepRapSerial();
    ~RepRapSerial();
    RepRapSerial(const RepRapSerial&) = delete;
    RepRapSerial& operator=(const RepRapSerial&) = delete;

    // Wiring, before the first Connect.  A null view means no window (log
    // lines to the unviewed log); null timers mean no connect timeout and no
    // temperature poll; null settings mean file logging off and the default
    // line limit.
    void SetTimers(Timers* timers);
    // Where log lines go while no view is attached (a front end without a
    // window prints them); called on the serial threads.  Empty: nowhere.
    void SetUnviewedLog(std::function<void(const std::string& line)> write);
    // Attaches or detaches the view at any time.  Returns once no call of
    // this object is still in the view it replaces.
    void SetView(PrinterView* view);
    // The serial threads never read the record: its FileLogginEnabled,
    // ClearLogfilesWhenPrintStarts and LogLinesKept are copied here, by
    // Connect, StartJob and LogSettingsChanged, on the thread that writes
    // the record.
    void SetSettings(const ProcessController* settings);
    // A log setting changed during a connection: applies it to the next lines.
    void LogSettingsChanged();
    // The controller's FinishPrint, run after "Print done" (on a background
    // thread).  Returns once no call of the one it replaces is under way.
    void SetFinishPrint(std::function<void()> finishPrint);
    // The temperature poll, armed 1 second after each Connect.
    void SetTemperaturePoll(std::function<void()> poll);
    // The protocol's limits (tests shorten its times); before the first Connect.
    void SetLimits(const LineProtocol::Limits& limits);
    // Default "./Vexilo.log".
    void SetLogFileName(const std::string& fileName);

    void Connect(const std::string& portName, int speed);
    void Disconnect();
    // Blocks until no connect attempt is running or the time is up; returns
    // whether the printer is connected then.
    bool WaitForConnection(int milliseconds);
    // How WaitForConnection waits, when the caller's thread must go on with
    // its own work meanwhile (a window's event loop): the loop runs until
    // done() or the time is up.  Unset: a plain blocking wait.
    using WaitLoop = CallGate<PrinterView*>::WaitLoop;
    void SetWaitLoop(WaitLoop loop) { waitLoop_ = std::move(loop); }

    // Sends the next line of the job (when printing and a slot is free), or
    // ends the job once every line is acknowledged.
    void SendNextLine();
    void SendNumbered(const std::string& text, int lineNumber);
    void SendNow(const std::string& text);
    void SendDebugLevel();
    // At a job's start: sends the mask only when the user has changed it and
    // the firmware of this connection has not had it yet: with a firmware's
    // echo of every command a job of short commands takes 40 % longer.
    void SendDebugLevelIfChanged();
    void HandleReceived(const char* bytes, std::size_t count);
    void LogLine(const std::string& text, bool isError);
    void LogEcho(const std::string& text);

    // The job, as LineProtocol's StartJob, Pause, Resume and Restart.
    void StartJob(std::vector<std::string> lines);
    void StartJob(JobStore lines);
    bool Pause();
    void Resume();
    void Restart();

    // Shared state, each read made under the state lock.
    bool IsPrinting() const;  // a job runs: printing or recovering
    bool IsConnected() const;
    bool IsConnecting() const;
    int NextLine() const;
    std::vector<std::string> Lines() const;
    std::size_t LineCount() const;
    // Commands sent and not yet acknowledged.
    int Unacknowledged() const;
    // Of those, the job's lines.
    int JobLinesUnacknowledged() const;
    // Commands waiting for a free slot.
    std::size_t Waiting() const;
    std::uint16_t DebugMask() const;
    void SetDebugMask(std::uint16_t mask);
    int TimeoutId() const;
    std::string InBuffer() const;
    // Why the last job stopped before its end; empty when it did not.
    std::string StopReason() const;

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
    struct CarryOut;  // one protocol step, under the lock
    using Lock = std::unique_lock<std::mutex>;
    using Steps = LineProtocol::Steps;
    using Event = std::function<void(LineProtocol::Time now, Steps& steps)>;

    void HandleReceivedFrom(const AsyncSerial* port, const char* bytes, std::size_t count);
    // Runs the event on the protocol under the state lock and carries out its
    // steps, unless the port is found failed first.
    void RunUnlessPortFailed(const Event& event);
    bool PortFailedLocked(Effects& effects);
    // Writes the protocol's bytes now, in the order decided, and keeps the
    // rest for after the lock; then arms the watch for the next deadline.
    void CarryOutLocked(Steps& steps, Effects& effects);
    void OnWatchTimer();
    void ConnectTimedOut(int id);
    std::unique_ptr<RepRapBufferedAsyncSerial> ReplacePortLocked();

    struct LogSettings {
        int linesKept = 1000;
        bool toFile = false;
        bool truncateFile = false;
    };
    void CopyLogSettings();
    // Runs use with the view, unless none is attached; false then.
    bool WithView(const std::function<void(PrinterView&)>& use);

    void Apply(Effects& effects);
    void Emit(const std::string& text, bool isError, bool isEcho);
    float SpeedMultiplier();

    // Connection lock and condition of WaitForConnection.
    std::mutex connectionMutex_;
    std::condition_variable connectionCondition_;

    // Everything below the state lock.
    mutable std::mutex stateMutex_;
    std::unique_ptr<RepRapBufferedAsyncSerial> port_;
    LineProtocol protocol_;
    ReplyLineSplitter inBuffer_;
    std::uint16_t debugMask_ = 7;
    bool debugMaskChanged_ = false;              // set by the user since the start
    std::optional<std::uint16_t> debugMaskSent_;  // on this connection
    int timeoutId_ = 0;
    std::string portName_;              // of the latest Connect
    bool answeredSinceConnect_ = false;  // the status says "Connected" already

    LogSettings logSettings_;
    std::function<void(const std::string&)> unviewedLog_;

    // What the serial threads call out to, replaced by the user-interface thread.
    CallGate<PrinterView*> view_;
    CallGate<std::function<void()>> finishPrint_;

    Timers* timers_ = nullptr;
    const ProcessController* settings_ = nullptr;  // read on the record's thread only
    std::function<void()> temperaturePoll_;
    WaitLoop waitLoop_;
    std::shared_ptr<RepRapSerial*> alive_;  // timers hold it weakly

    CommunicationLog log_;
    PortCloser closer_;
    WatchTimer watch_;  // last member: its thread stops first
};
