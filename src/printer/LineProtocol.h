#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printer/JobStore.h"
#include "printer/LineRecovery.h"
#include "printer/ProtocolMode.h"
#include "printer/ProtocolSteps.h"

// The limits of the line protocol.
struct LineLimits {
    int window = 4;                                  // commands on the way on a clean line
    std::size_t receiveBufferBytes = 127;            // a stock firmware's ring holds 128 bytes
    std::chrono::milliseconds probeAfter{3000};      // silence before a probe ("M105")
    std::chrono::milliseconds drainQuiet{100};       // quiet that ends the wait after a resend request
    std::chrono::milliseconds silenceLimit{120000};  // silence, while lines wait, that stops the job
    int repeatLimit = 10;                            // one line sent again this often without progress
    int badRequestLimit = 10;                        // requests in a row for lines that cannot be sent
    int cleanLinesToWiden = 1000;                    // lines taken in a row that end one-at-a-time
};

// What the connection to the printer firmware decides: what goes out next,
// what a reply means, when a line counts as lost and when the job ends.  It
// holds no port, thread or lock: the caller feeds it events (a command to
// send, a reply line, time passing) and carries out the steps it returns, in
// order.
//
// Flow control: on a clean line at most Limits::window commands, and no more
// bytes than the firmware's receive buffer can hold beside two probes, go out
// without an "ok".  A firmware reads nothing while a move waits for room in
// its planner, so whatever it has not read must fit its buffer.  Silence is
// not loss: after Limits::probeAfter without a word the firmware is asked
// "M105", whose "ok T:" answer acknowledges everything sent before it (a lost
// "ok" is recovered that way; a lost line shows as a resend request for it).
//
// Resend requests: the firmware rejects the line, flushes its receive buffer
// and answers every later line that still reaches it with the same request.
// The host stops, waits until everything sent before has run out (every
// line before the rejected one answered, then a short quiet time after the
// last reply), and only then sends the requested line, one command at a
// time until a long run of lines has gone through without an error.
class LineProtocol {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;
    using Limits = LineLimits;
    using Mode = ProtocolMode;
    using Step = ProtocolStep;
    using Steps = ProtocolSteps;

    static constexpr std::size_t ProbeReserveBytes = 10;  // two "M105\n"
    static constexpr int MaxProbes = 2;

    explicit LineProtocol(Limits limits = Limits());

    // A connect attempt starts: the connection before it and its job are
    // gone, and the attempt waits for the firmware's first answer.
    void ConnectStarted();
    // The attempt ended before a port was open.
    void ConnectFailed();
    // The port of the attempt is open: counting starts over.  Until then
    // bytes written go nowhere and are not counted.
    void Opened(Time now);
    // The port failed: the job stops, the connection is gone.
    void PortFailed();
    // The connection ended: no job, nothing on the way.
    void Disconnected();
    // The "Downstream speed multiplier", applied to the F word of numbered lines.
    void SetSpeedMultiplier(float multiplier) { multiplier_ = multiplier; }

    void SendNumbered(const std::string& text, int lineNumber, Time now, Steps& steps);
    void SendNow(const std::string& text, Time now, Steps& steps);
    // Sends the job's next line when there is room, or ends the job; every
    // acknowledgement then fills the window.
    void SendNextLine(Time now, Steps& steps);
    // A job of these lines starts from line 0 (SendNextLine sends them).
    // It needs a connected printer: without one nothing changes.
    void StartJob(std::vector<std::string> lines) { StartJob(JobStore(lines)); }
    void StartJob(JobStore lines);
    // Holds a running job: its lines stay, and acknowledgements send
    // nothing more.  Returns whether a job was running.
    bool Pause();
    // Lets a held job (paused or stopped) run again, or ends a job without
    // lines with "Print done", and sends the next line when there is room;
    // a running job gets that line too.  Nothing happens without a connection.
    void Resume(Time now, Steps& steps);
    // Drops the job, its lines and its next line, and resets the firmware's
    // line counter ("M110" as line -1), so that the next job starts at line 0.
    void Restart(Time now, Steps& steps);

    // Bytes came in (any, even part of a line): the firmware is alive.
    void Heard(Time now);
    void Received(const std::string& line, Time now, Steps& steps);
    void Tick(Time now, Steps& steps);
    // When Tick next has something to do, if ever.
    std::optional<Time> NextDeadline() const;

    Mode CurrentMode() const { return mode_; }
    // A job runs: printing or recovering.
    bool Printing() const { return mode_ == Mode::Printing || mode_ == Mode::Recovering; }
    bool Connected() const { return connected_; }
    bool Connecting() const { return mode_ == Mode::Connecting; }
    int NextLine() const { return nextLine_; }
    const JobStore& Lines() const { return lines_; }
    // Commands on the way and not yet acknowledged (probes not counted).
    int Unacknowledged() const;
    // Job lines on the way and not yet acknowledged.
    int JobLinesUnacknowledged() const;
    std::size_t Waiting() const { return waiting_.size(); }
    std::size_t BytesOnTheWay() const { return bytesInFlight_; }
    // Why the last job stopped; empty when it did not.
    const std::string& StopReason() const { return stopReason_; }
    const Limits& GetLimits() const { return limits_; }

private:
    struct Sent {
        enum Kind { JobLine, Reset, Command, Probe };
        Kind kind = Command;
        int number = 0;               // of a job line or reset
        std::string wire;             // the bytes for the port
        bool asksTemperature = false; // answered by "ok T:"
        bool ambiguous = false;       // behind a rejected line: flushed or rejected too
        bool again = false;           // a line the firmware has most likely taken already
        int answersDue = 1;           // "ok"s it brings (a text of several commands more)
        Time sentAt{};                // of a probe
    };

    void Closed();

    void HandleAcknowledgement(bool temperatureAnswer, Time now, Steps& steps);
    void HandleResend(const std::optional<int>& requested, Time now, Steps& steps);
    void HandleGreeting(const std::string& line, Steps& steps);
    bool ReceivedNews(const std::string& line, Steps& steps);
    bool ReceivedAnswer(const std::string& line, Time now, Steps& steps);
    static void Tell(ReplyKind kind, const std::string& line, std::string parameter, Steps& steps);
    void HandleEcho(const std::string& line, const std::string& rest, Steps& steps);
    void HandleError(const std::string& line, Time now, Steps& steps);
    void AnswerRejection(std::optional<int> lastTaken, Time now, Steps& steps);
    void HandleBadRequest(const std::string& what, Steps& steps);
    bool HasResetOnTheWay() const;
    // Job lines and the line counter reset, as against unnumbered commands.
    static bool IsJobEntry(const Sent& sent);
    void DropWaitingJobEntries();
    void ResolveFront();
    void CountTaken(const Sent& line);
    void ResolveThroughTemperatureRequest();
    bool ResolveRejected(int requested);
    void Remove(std::deque<Sent>::iterator entry);
    void BeginDrain(int target, bool resetLost);
    // Printing or Recovering, as the drain stands, while a job runs.
    void FollowDrain();
    void DropAmbiguous();
    bool DrainComplete(Time now) const;
    void Serve(Time now, Steps& steps);
    void AfterProgress(Time now, Steps& steps);

    void Enqueue(Sent sent, Time now, Steps& steps);
    void SendWaiting(Time now, Steps& steps);
    void FillWindow(Time now, Steps& steps, int most = 1 << 30);
    bool Fits(const Sent& sent) const;
    void Put(Sent sent, Time now, Steps& steps);
    void SendProbe(Time now, Steps& steps);
    void CheckEnd(Time now, Steps& steps);
    void FinishJob(Steps& steps);
    void Stop(const std::string& reason, Steps& steps);
    void MarkConnected(Steps& steps);
    void EndJob();
    Sent NumberedEntry(std::string_view text, int lineNumber) const;
    std::optional<Sent> JobEntry(int lineNumber, Steps& steps);
    bool OnlyProbesOnTheWay() const;
    int ProbesOnTheWay() const;
    int Window() const { return recovery_.careful ? 1 : limits_.window; }

    Limits limits_;
    Mode mode_ = Mode::Idle;
    bool open_ = false;
    bool connected_ = false;  // the firmware has answered since the connect attempt
    float multiplier_ = 1;
    JobStore lines_;
    int nextLine_ = 0;
    int sentEnd_ = 0;  // one past the highest job line sent

    std::deque<Sent> inFlight_;  // oldest first
    std::size_t bytesInFlight_ = 0;
    std::deque<Sent> waiting_;
    Sent lastReset_;

    Recovery recovery_;
    bool answeredSinceGreeting_ = false;  // a greeting now is a restart, not the boot text

    Time lastReply_{};
    Time quietSince_{};        // the last bytes heard, or the first send into silence
    Time lastProbe_{};
    std::string stopReason_;
};
