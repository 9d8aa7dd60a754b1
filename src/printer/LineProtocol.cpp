#include "printer/LineProtocol.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "printer/FirmwareReply.h"
#include "printer/TemperatureReply.h"
#include "printer/WireFormat.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix, std::string* rest = nullptr) {
    std::string::size_type length = std::char_traits<char>::length(prefix);
    if (text.compare(0, length, prefix) != 0) return false;
    if (rest) *rest = text.substr(length);
    return true;
}

bool StartsWithAnyCase(const std::string& text, const char* prefix, std::string* rest = nullptr) {
    std::string::size_type length = std::char_traits<char>::length(prefix);
    if (text.size() < length) return false;
    for (std::string::size_type i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    if (rest) *rest = text.substr(length);
    return true;
}

// "X:75.00 Y:75.00 Z:0.00 E:0.00 Count X:6000 ...", the answer to M114.
bool IsPositionReport(const std::string& text) {
    return StartsWith(text, "X:") && text.find(" Y:") != std::string::npos;
}

bool AsksTemperature(const std::string& command) { return CleanCommand(command) == "M105"; }

const char* const ProbeCommand = "M105";

}  // namespace

LineProtocol::LineProtocol(Limits limits) : limits_(limits) {}

// ---- connection ----

void LineProtocol::ConnectStarted() {
    Disconnected();
    mode_ = Mode::Connecting;
}

void LineProtocol::ConnectFailed() {
    if (mode_ == Mode::Connecting) mode_ = Mode::Idle;
}

void LineProtocol::Opened(Time now) {
    Closed();
    open_ = true;
    quietSince_ = now;
}

void LineProtocol::Closed() {
    open_ = false;
    answeredSinceGreeting_ = false;
    inFlight_.clear();
    bytesInFlight_ = 0;
    waiting_.clear();
    recovery_ = Recovery{};
    FollowDrain();
}

void LineProtocol::PortFailed() {
    connected_ = false;
    if (mode_ == Mode::Connecting) mode_ = Mode::Idle;
    if (Printing() || mode_ == Mode::Paused) mode_ = Mode::Stopped;
}

void LineProtocol::Disconnected() {
    mode_ = Mode::Idle;
    connected_ = false;
    nextLine_ = 0;
    lines_.Clear();
    Closed();
}

// Every recognised reply marks the connection, whatever the state before.
void LineProtocol::MarkConnected(Steps& steps) {
    if (mode_ == Mode::Connecting) mode_ = Mode::Idle;
    connected_ = true;
    steps.push_back(FirmwareAnswered{});
}

// No job is held any more; a connect attempt goes on.
void LineProtocol::EndJob() {
    if (mode_ != Mode::Connecting) mode_ = Mode::Idle;
}

// ---- sending ----

LineProtocol::Sent LineProtocol::NumberedEntry(std::string_view text, int lineNumber) const {
    std::string command(text);
    if (multiplier_ != 1.0f && command.find('F') != std::string::npos)
        command = ApplySpeedMultiplier(command, multiplier_);
    std::string line = NumberedLine(command, lineNumber);
    Sent sent;
    sent.kind = lineNumber < 0 ? Sent::Reset : Sent::JobLine;
    sent.number = lineNumber;
    sent.wire = line + "\r\n";
    sent.asksTemperature = AsksTemperature(command);
    return sent;
}

// A job line read from its text; none when the text is no longer what the
// job was made of: the job stops then.
std::optional<LineProtocol::Sent> LineProtocol::JobEntry(int lineNumber, Steps& steps) {
    try {
        return NumberedEntry(lines_[static_cast<std::size_t>(lineNumber)], lineNumber);
    } catch (const JobReadError& error) {
        Stop(std::string(error.what()) + "; printing stopped", steps);
        return std::nullopt;
    }
}

void LineProtocol::SendNumbered(const std::string& text, int lineNumber, Time now, Steps& steps) {
    if (!connected_) return;
    Sent sent = NumberedEntry(text, lineNumber);
    if (sent.kind == Sent::JobLine) sentEnd_ = std::max(sentEnd_, lineNumber + 1);
    Enqueue(std::move(sent), now, steps);
}

// A text of several lines goes out as it stands and brings one answer for
// each of its commands.
void LineProtocol::SendNow(const std::string& text, Time now, Steps& steps) {
    Sent sent;
    sent.wire = text + "\n";
    sent.asksTemperature = AsksTemperature(text);
    sent.answersDue = CountCommands(text);
    if (sent.answersDue == 0) {
        Put(std::move(sent), now, steps);  // nothing to answer
        return;
    }
    Enqueue(std::move(sent), now, steps);
}

void LineProtocol::Enqueue(Sent sent, Time now, Steps& steps) {
    if (!open_) {
        Put(std::move(sent), now, steps);  // nothing will answer: not counted
        return;
    }
    waiting_.push_back(std::move(sent));
    SendWaiting(now, steps);
}

bool LineProtocol::OnlyProbesOnTheWay() const {
    return std::all_of(inFlight_.begin(), inFlight_.end(), [](const Sent& sent) { return sent.kind == Sent::Probe; });
}

// A command goes when nothing but probes is on the way, or when it fits the
// window and the receive buffer (less the probes' reserve) beside what is.
bool LineProtocol::Fits(const Sent& sent) const {
    if (OnlyProbesOnTheWay()) return true;
    return Unacknowledged() + sent.answersDue <= Window() &&
           bytesInFlight_ + sent.wire.size() + ProbeReserveBytes <= limits_.receiveBufferBytes;
}

void LineProtocol::SendWaiting(Time now, Steps& steps) {
    if (recovery_.drain) return;
    while (!waiting_.empty() && Fits(waiting_.front())) {
        Sent next = std::move(waiting_.front());
        waiting_.pop_front();
        if (next.kind == Sent::Reset) {
            lastReset_ = next;
            recovery_.floor = 0;
            recovery_.lastAcknowledged = -1;
        }
        Put(std::move(next), now, steps);
    }
}

// Writes the entry and, on an open port, counts it as on the way.
void LineProtocol::Put(Sent sent, Time now, Steps& steps) {
    steps.push_back(SendBytes{sent.wire, IsJobEntry(sent)});
    if (!open_ || sent.answersDue == 0) return;
    // The silence is timed from the first command into it.
    if (sent.kind != Sent::Probe && OnlyProbesOnTheWay()) quietSince_ = std::max(quietSince_, now);
    bytesInFlight_ += sent.wire.size();
    inFlight_.push_back(std::move(sent));
}

void LineProtocol::SendProbe(Time now, Steps& steps) {
    Sent probe;
    probe.kind = Sent::Probe;
    probe.wire = std::string(ProbeCommand) + "\n";
    probe.asksTemperature = true;
    probe.sentAt = now;
    lastProbe_ = now;
    Put(std::move(probe), now, steps);
}

bool LineProtocol::IsJobEntry(const Sent& sent) { return sent.kind == Sent::JobLine || sent.kind == Sent::Reset; }

void LineProtocol::DropWaitingJobEntries() {
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), IsJobEntry), waiting_.end());
}

bool LineProtocol::HasResetOnTheWay() const {
    auto isReset = [](const Sent& sent) { return sent.kind == Sent::Reset; };
    return std::any_of(inFlight_.begin(), inFlight_.end(), isReset) ||
           std::any_of(waiting_.begin(), waiting_.end(), isReset);
}

void LineProtocol::SendNextLine(Time now, Steps& steps) {
    FillWindow(now, steps, 1);
    CheckEnd(now, steps);
}

void LineProtocol::FillWindow(Time now, Steps& steps, int most) {
    SendWaiting(now, steps);
    // Job lines wait for the line counter reset to be answered, so that a
    // resend request meanwhile is known to be about the reset.
    while (mode_ == Mode::Printing && connected_ && open_ && waiting_.empty() && !HasResetOnTheWay() &&
           nextLine_ >= 0 && static_cast<std::size_t>(nextLine_) < lines_.Size() && most > 0) {
        std::optional<Sent> sent = JobEntry(nextLine_, steps);
        if (!sent || !Fits(*sent)) return;
        --most;
        ++nextLine_;
        sentEnd_ = std::max(sentEnd_, nextLine_);
        Put(std::move(*sent), now, steps);
        steps.push_back(JobProgress{nextLine_});
    }
    // Without a port the lines are only taken, one per call, as ever.
    if (Printing() && connected_ && !open_ && nextLine_ >= 0 && static_cast<std::size_t>(nextLine_) < lines_.Size()) {
        std::optional<Sent> sent = JobEntry(nextLine_, steps);
        if (!sent) return;
        ++nextLine_;
        Put(std::move(*sent), now, steps);
        steps.push_back(JobProgress{nextLine_});
    }
}

// Every job line is sent and answered: the job ends.  When a probe wrote a
// job line off without its own "ok", the last line goes once more first:
// the firmware takes it if it was lost and otherwise asks for the line after
// it, which costs nothing.
void LineProtocol::CheckEnd(Time now, Steps& steps) {
    if (mode_ != Mode::Printing || !connected_) return;
    if (nextLine_ < 0 || static_cast<std::size_t>(nextLine_) < lines_.Size()) return;
    if (std::any_of(inFlight_.begin(), inFlight_.end(), IsJobEntry) ||
        std::any_of(waiting_.begin(), waiting_.end(), IsJobEntry))
        return;
    if (recovery_.unconfirmed && open_ && !lines_.Empty()) {
        recovery_.unconfirmed = false;
        int last = static_cast<int>(lines_.Size()) - 1;
        std::optional<Sent> confirmation = JobEntry(last, steps);
        if (!confirmation) return;
        confirmation->again = true;
        waiting_.push_back(std::move(*confirmation));
        SendWaiting(now, steps);
        return;
    }
    FinishJob(steps);
}

void LineProtocol::FinishJob(Steps& steps) {
    EndJob();
    lines_.Clear();
    sentEnd_ = 0;
    steps.push_back(JobEnded{});
}

// Nothing is waited for any more: no probe follows a stopped job, and a
// reset asked for before the stop is not sent after it.
void LineProtocol::Stop(const std::string& reason, Steps& steps) {
    mode_ = Mode::Stopped;
    stopReason_ = reason;
    recovery_ = Recovery{};
    DropWaitingJobEntries();
    inFlight_.clear();
    bytesInFlight_ = 0;
    steps.push_back(JobStopped{reason});
}

bool LineProtocol::Pause() {
    if (!Printing()) return false;
    mode_ = Mode::Paused;
    return true;
}

void LineProtocol::Resume(Time now, Steps& steps) {
    if (!connected_) return;
    if (!Printing()) {
        mode_ = Mode::Printing;
        FollowDrain();
    }
    SendNextLine(now, steps);
}

void LineProtocol::Restart(Time now, Steps& steps) {
    EndJob();
    nextLine_ = 0;
    lines_.Clear();
    SendNumbered("M110", -1, now, steps);
}

void LineProtocol::FollowDrain() {
    if (Printing()) mode_ = recovery_.drain ? Mode::Recovering : Mode::Printing;
}

void LineProtocol::DropAmbiguous() {
    for (auto entry = inFlight_.begin(); entry != inFlight_.end();) {
        if (entry->ambiguous) {
            bytesInFlight_ -= entry->wire.size();
            entry = inFlight_.erase(entry);
        } else {
            ++entry;
        }
    }
}

// The job before this one is over, and so is the recovery of its lines:
// whatever followed a rejected line is gone.  But the answers the firmware
// still owes come all the same, and a counter reset it did not take
// (usually this job's own, sent just before it) must still go out before
// line 0.
void LineProtocol::StartJob(JobStore lines) {
    if (!connected_) return;
    bool resetToRepeat = recovery_.drain && recovery_.drain->resetLost;
    Recovery::AnswersDue due = recovery_.due;
    recovery_ = Recovery{};
    recovery_.due = due;
    DropAmbiguous();
    lines_ = std::move(lines);
    nextLine_ = 0;
    sentEnd_ = 0;
    mode_ = Mode::Printing;
    stopReason_.clear();
    if (resetToRepeat) BeginDrain(0, true);
}

int LineProtocol::Unacknowledged() const {
    int due = 0;
    for (const Sent& sent : inFlight_)
        if (sent.kind != Sent::Probe) due += sent.answersDue;
    return due;
}

int LineProtocol::JobLinesUnacknowledged() const {
    return static_cast<int>(
        std::count_if(inFlight_.begin(), inFlight_.end(), [](const Sent& sent) { return sent.kind == Sent::JobLine; }));
}

int LineProtocol::ProbesOnTheWay() const {
    return static_cast<int>(std::count_if(inFlight_.begin(), inFlight_.end(),
                                          [](const Sent& sent) { return sent.kind == Sent::Probe; }));
}

// ---- replies ----

void LineProtocol::Heard(Time now) { quietSince_ = std::max(quietSince_, now); }

void LineProtocol::Received(const std::string& reply, Time now, Steps& steps) {
    Heard(now);
    lastReply_ = now;
    // Temperature reports while a heater warms up come with a blank before them.
    const std::string line = reply.substr(std::min(reply.find_first_not_of(' '), reply.size()));
    if (IsGreeting(line)) {
        HandleGreeting(line, steps);
    } else if (!ReceivedNews(line, steps) && !ReceivedAnswer(line, now, steps)) {
        // Unrecognised replies leave the connection as it is.
        Tell(ReplyKind::Unrecognised, line, {}, steps);
        if (ClassifyError(line) != FirmwareError::None)
            HandleError(line, now, steps);
        else if (recovery_.drain)
            AfterProgress(now, steps);
        return;
    }
    MarkConnected(steps);
}

// Replies that only tell something.
bool LineProtocol::ReceivedNews(const std::string& line, Steps& steps) {
    std::string rest;
    if (StartsWithAnyCase(line, "echo:", &rest)) {
        HandleEcho(line, rest, steps);
    } else if (StartsWith(line, "busy:") || IsPositionReport(line)) {
        Tell(ReplyKind::Notice, line, {}, steps);
    } else if (StartsWith(line, "T:", &rest)) {
        Tell(ReplyKind::Report, line, rest, steps);
        steps.push_back(TemperatureReport{rest, ReadTemperatures(line)});
    } else if (StartsWith(line, "E: ", &rest)) {
        Tell(ReplyKind::Report, line, std::move(rest), steps);
    } else {
        return false;
    }
    return true;
}

// Replies to what was sent.
bool LineProtocol::ReceivedAnswer(const std::string& line, Time now, Steps& steps) {
    std::string rest;
    if (line == "ok") {
        HandleAcknowledgement(false, now, steps);
    } else if (StartsWith(line, "ok T:", &rest)) {
        Tell(ReplyKind::Report, line, rest, steps);
        steps.push_back(TemperatureReport{rest, ReadTemperatures(line)});
        HandleAcknowledgement(true, now, steps);
    } else if (StartsWith(line, "ok ", &rest)) {
        Tell(ReplyKind::OkWithText, line, std::move(rest), steps);
        HandleAcknowledgement(false, now, steps);
    } else if (StartsWith(line, "huh? ")) {
        Tell(ReplyKind::Complaint, line, line.size() > 6 ? line.substr(6) : "", steps);
        HandleAcknowledgement(false, now, steps);
    } else if (std::optional<ResendRequest> request = ReadResendRequest(line)) {
        Tell(ReplyKind::Complaint, line, request->rest, steps);
        HandleResend(request->line, now, steps);
    } else if (StartsWith(line, "[FIRMWARE WARNING] invalid M-Code received: M", &rest)) {
        Tell(ReplyKind::Complaint, line, std::move(rest), steps);
    } else {
        return false;
    }
    return true;
}

void LineProtocol::Tell(ReplyKind kind, const std::string& line, std::string parameter, Steps& steps) {
    steps.push_back(ReplyReceived{kind, line, std::move(parameter)});
}

void LineProtocol::Remove(std::deque<Sent>::iterator entry) {
    bytesInFlight_ -= entry->wire.size();
    inFlight_.erase(entry);
}

// A plain "ok" answers the oldest command; probes are answered "ok T:", so
// one is taken for a probe only when nothing else is on the way.
void LineProtocol::ResolveFront() {
    if (inFlight_.empty()) return;
    auto oldest = std::find_if(inFlight_.begin(), inFlight_.end(), [](const Sent& sent) { return sent.kind != Sent::Probe; });
    if (oldest == inFlight_.end()) oldest = inFlight_.begin();
    if (oldest->kind == Sent::JobLine) CountTaken(*oldest);
    if (oldest->answersDue > 1) {
        --oldest->answersDue;
        return;
    }
    Remove(oldest);
}

void LineProtocol::CountTaken(const Sent& line) {
    // The line sent again was taken: the firmware moves on.
    if (line.number >= recovery_.servedTarget.value_or(0)) recovery_.servedCount = 0;
    recovery_.badRequests = 0;
    // Lines behind a rejected one are flushed or rejected: their "ok" is a rejection's.
    if (!line.ambiguous) recovery_.lastAcknowledged = std::max(recovery_.lastAcknowledged, line.number);
    if (++recovery_.cleanRun >= limits_.cleanLinesToWiden) recovery_.careful = false;
}

// "ok T:" answers a temperature request, which the firmware reads after
// everything sent before it: all of that has been answered or lost.
void LineProtocol::ResolveThroughTemperatureRequest() {
    auto request = std::find_if(inFlight_.begin(), inFlight_.end(), [](const Sent& sent) { return sent.asksTemperature; });
    if (request == inFlight_.end()) {
        ResolveFront();
        return;
    }
    for (auto entry = inFlight_.begin(); entry != request; ++entry)
        if (entry->kind == Sent::JobLine) recovery_.unconfirmed = true;
    std::size_t count = static_cast<std::size_t>(request - inFlight_.begin()) + 1;
    for (std::size_t i = 0; i < count; ++i) Remove(inFlight_.begin());
}

void LineProtocol::HandleAcknowledgement(bool temperatureAnswer, Time now, Steps& steps) {
    answeredSinceGreeting_ = true;
    if (recovery_.due.fragmentOk && !temperatureAnswer) {
        // What the firmware ran was the oldest line on the way, damaged: it
        // was not taken.  While a rejected line waits, it was a line behind
        // that one, which goes again anyway.
        recovery_.due.fragmentOk = false;
        if (recovery_.drain)
            AfterProgress(now, steps);
        else
            AnswerRejection(std::nullopt, now, steps);
        return;
    }
    if (recovery_.unrequestedRejection && !temperatureAnswer) {
        std::optional<int> lastTaken = recovery_.unrequestedRejection->lastTaken;
        recovery_.unrequestedRejection.reset();
        AnswerRejection(lastTaken, now, steps);
        return;
    }
    if (recovery_.due.rejectionOk) {
        recovery_.due.rejectionOk = false;
        AfterProgress(now, steps);
        return;
    }
    if (temperatureAnswer)
        ResolveThroughTemperatureRequest();
    else
        ResolveFront();
    AfterProgress(now, steps);
}

void LineProtocol::AfterProgress(Time now, Steps& steps) {
    if (recovery_.drain) {
        if (!DrainComplete(now)) return;
        Serve(now, steps);
    }
    FillWindow(now, steps);
    CheckEnd(now, steps);
}

// ---- resend requests ----

// The rejected entry: the reset while one is on the way, else the oldest job
// line at or after the requested one.  Everything after it may have been
// flushed with the firmware's receive buffer.
bool LineProtocol::ResolveRejected(int requested) {
    auto candidate = [requested](const Sent& sent) {
        return sent.kind == Sent::Reset || (sent.kind == Sent::JobLine && sent.number >= requested);
    };
    auto rejected = std::find_if(inFlight_.begin(), inFlight_.end(),
                                 [&](const Sent& sent) { return !sent.ambiguous && candidate(sent); });
    if (rejected == inFlight_.end()) rejected = std::find_if(inFlight_.begin(), inFlight_.end(), candidate);
    // A line the firmware had taken before and got again.
    if (rejected == inFlight_.end())
        rejected = std::find_if(inFlight_.begin(), inFlight_.end(),
                                [](const Sent& sent) { return sent.kind == Sent::JobLine && sent.again; });
    if (rejected == inFlight_.end()) return false;
    for (auto behind = rejected + 1; behind != inFlight_.end(); ++behind) behind->ambiguous = true;
    Remove(rejected);
    return true;
}

void LineProtocol::HandleResend(const std::optional<int>& request, Time now, Steps& steps) {
    // Every rejection is followed by its own "ok", which frees nothing.
    recovery_.due.rejectionOk = true;
    recovery_.unrequestedRejection.reset();
    if (!request) {
        HandleBadRequest("a line it does not name", steps);
        return;
    }
    int requested = *request;
    bool resetOnTheWay = std::any_of(inFlight_.begin(), inFlight_.end(), [](const Sent& sent) { return sent.kind == Sent::Reset; });
    if (resetOnTheWay) {
        // While the reset is unanswered the firmware still counts as before
        // it: any number but 0 says the reset did not take.
        ResolveRejected(requested);
        BeginDrain(0, requested != 0);
        AfterProgress(now, steps);
        return;
    }
    // A firmware asks only for lines it has not taken: one that asks for a
    // line before the last one it answered has lost its count (a reset).
    if (!lines_.Empty() && requested >= 0 && requested < recovery_.lastAcknowledged) {
        Stop("The printer asked for line " + std::to_string(requested) + " again after it had taken line " +
                 std::to_string(recovery_.lastAcknowledged) + "; printing stopped",
             steps);
        return;
    }
    if (requested < recovery_.floor || requested > sentEnd_ || lines_.Empty()) {
        HandleBadRequest("line " + std::to_string(requested) +
                             (requested < recovery_.floor ? ", which it has already taken" : ", which was never sent"),
                         steps);
        return;
    }
    recovery_.badRequests = 0;
    recovery_.floor = requested;
    ResolveRejected(requested);
    BeginDrain(requested, false);
    AfterProgress(now, steps);
}

// A rejection's "ok" that came without a resend request: the line after the
// last one the firmware names as taken goes again, else the oldest job line
// on the way.
void LineProtocol::AnswerRejection(std::optional<int> lastTaken, Time now, Steps& steps) {
    std::optional<int> requested;
    if (lastTaken) {
        requested = *lastTaken + 1;
    } else {
        auto oldest = std::find_if(inFlight_.begin(), inFlight_.end(), [](const Sent& sent) { return sent.kind == Sent::JobLine; });
        if (oldest != inFlight_.end()) requested = oldest->number;
    }
    if (!requested) {
        AfterProgress(now, steps);
        return;
    }
    HandleResend(requested, now, steps);
    recovery_.due.rejectionOk = false;
}

// The firmware's boot text, busy reports and unknown commands come this way.
void LineProtocol::HandleEcho(const std::string& line, const std::string& rest, Steps& steps) {
    Tell(ReplyKind::Echo, line, rest, steps);
    std::optional<std::string> unknown = UnknownCommand(rest);
    if (!unknown) return;
    auto oldest = std::find_if(inFlight_.begin(), inFlight_.end(), [](const Sent& sent) { return sent.kind != Sent::Probe; });
    if (oldest == inFlight_.end() || CleanCommand(oldest->wire) != *unknown) recovery_.due.fragmentOk = true;
}

void LineProtocol::HandleGreeting(const std::string& line, Steps& steps) {
    std::string rest;
    if (StartsWithAnyCase(line, "echo:", &rest))
        Tell(ReplyKind::Echo, line, rest, steps);
    else
        Tell(line == "start" ? ReplyKind::Start : ReplyKind::Notice, line, {}, steps);
    // The firmware restarted: its line counter and its planner are gone.
    // The rest of its boot text after a greeting is no new restart.
    bool restarted = Printing() && answeredSinceGreeting_;
    answeredSinceGreeting_ = false;
    if (restarted) Stop("The printer restarted during the print; printing stopped", steps);
}

void LineProtocol::HandleError(const std::string& line, Time now, Steps& steps) {
    if (ClassifyError(line) == FirmwareError::Halted) {
        if (Printing()) Stop("The printer halted: \"" + line + "\"; printing stopped", steps);
        return;
    }
    // A line error: its resend request, or only its "ok", follows.
    recovery_.unrequestedRejection = Recovery::UnrequestedRejection{ReportedLastLine(line)};
    if (recovery_.drain) AfterProgress(now, steps);
}

void LineProtocol::HandleBadRequest(const std::string& what, Steps& steps) {
    if (++recovery_.badRequests < limits_.badRequestLimit) return;
    if (!Printing()) return;
    Stop("The printer keeps asking for " + what + "; printing stopped", steps);
}

// A reset already lost stays lost while the line counter is what waits.
void LineProtocol::BeginDrain(int target, bool resetLost) {
    bool lostBefore = recovery_.drain && recovery_.drain->resetLost;
    recovery_.drain = Recovery::Drain{target, resetLost || (lostBefore && target == 0)};
    recovery_.careful = true;
    recovery_.cleanRun = 0;
    FollowDrain();
}

// Everything sent before the rejected line is answered, and a quiet moment
// has passed since the last reply: what was sent after it, and the rest of
// a line that noise cut in two, have reached the firmware by then and been
// answered or flushed.  Sent earlier, the requested line would be flushed
// (or cut) by their rejections in turn.
bool LineProtocol::DrainComplete(Time now) const {
    for (const Sent& sent : inFlight_)
        if (!sent.ambiguous && sent.kind != Sent::Probe) return false;
    return now - lastReply_ >= limits_.drainQuiet;
}

void LineProtocol::Serve(Time now, Steps& steps) {
    Recovery::Drain drain = *recovery_.drain;
    recovery_.drain.reset();
    FollowDrain();
    // The rejection's own "ok" has come by now, or its firmware sends none.
    recovery_.due.rejectionOk = false;
    // What was behind the rejected line is gone: flushed or rejected.
    DropAmbiguous();
    int target = drain.resetLost ? -1 : drain.target;
    if (recovery_.servedTarget == target) {
        ++recovery_.servedCount;
    } else {
        recovery_.servedTarget = target;
        recovery_.servedCount = 1;
    }
    if (recovery_.servedCount > limits_.repeatLimit && Printing()) {
        Stop(target < 0 ? "The printer does not take the line counter reset; printing stopped"
                        : "The printer keeps asking for line " + std::to_string(target) + " without taking it; printing stopped",
             steps);
        return;
    }
    DropWaitingJobEntries();
    if (drain.resetLost) {
        waiting_.push_front(lastReset_);
        nextLine_ = 0;
    } else {
        nextLine_ = drain.target;
    }
    (void)now;
}

// ---- time ----

void LineProtocol::Tick(Time now, Steps& steps) {
    if (recovery_.drain) AfterProgress(now, steps);
    if (inFlight_.empty() && waiting_.empty()) return;
    bool linesWait = Printing() && (Unacknowledged() > 0 || !waiting_.empty() ||
                                   (nextLine_ >= 0 && static_cast<std::size_t>(nextLine_) < lines_.Size()));
    if (linesWait && now - quietSince_ >= limits_.silenceLimit) {
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limits_.silenceLimit).count();
        Stop("No answer from the printer for " + std::to_string(seconds) + " s; printing stopped", steps);
        return;
    }
    // Only commands waiting for an answer are worth a probe.
    if (!open_ || Unacknowledged() == 0) return;
    if (now - quietSince_ < limits_.probeAfter || now - lastProbe_ < limits_.probeAfter) return;
    if (ProbesOnTheWay() >= MaxProbes) {
        // A probe the firmware talked past without answering was lost on
        // the way; while it says nothing at all, the probes sent are enough.
        auto oldest = std::find_if(inFlight_.begin(), inFlight_.end(), [](const Sent& sent) { return sent.kind == Sent::Probe; });
        if (quietSince_ <= oldest->sentAt) return;
        Remove(oldest);
    }
    SendProbe(now, steps);
}

std::optional<LineProtocol::Time> LineProtocol::NextDeadline() const {
    std::optional<Time> next;
    auto consider = [&next](Time at) {
        if (!next || at < *next) next = at;
    };
    if (recovery_.drain) consider(lastReply_ + limits_.drainQuiet);
    if (Unacknowledged() > 0 && open_) consider(std::max(quietSince_, lastProbe_) + limits_.probeAfter);
    if (Printing() && (!inFlight_.empty() || !waiting_.empty())) consider(quietSince_ + limits_.silenceLimit);
    return next;
}
