#include "printer/RepRapSerial.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <exception>
#include <utility>

#include "ports/PrinterView.h"
#include "ports/Timers.h"
#include "printer/SerialPorts.h"
#include "printer/WireFormat.h"
#include "settings/ProcessController.h"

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

// The integer at the start of the text, blanks skipped; false when none can
// be read or it does not fit.
bool ReadInteger(const std::string& text, int& value) {
    std::string::size_type i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long number = 0;
    std::string::size_type digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        number = number * 10 + (text[i] - '0');
        if (number > INT_MAX) return false;
    }
    if (digits == 0) return false;
    value = static_cast<int>(negative ? -number : number);
    return true;
}

const char* const ErrorStars = "**************************************";

}  // namespace

// View and log work found under the state lock, carried out after it.
struct RepRapSerial::Effects {
    float multiplier = 1;
    bool signalConnection = false;
    std::vector<std::function<void()>> steps;

    void Log(RepRapSerial* serial, std::string text, bool isError) {
        steps.push_back([serial, text = std::move(text), isError] { serial->LogLine(text, isError); });
    }
    void Echo(RepRapSerial* serial, std::string text) {
        steps.push_back([serial, text = std::move(text)] { serial->LogEcho(text); });
    }
    // The buttons show the state when the view is reached, so that a late
    // step of one thread cannot show a state another thread has changed since.
    void RefreshConnectButtons(RepRapSerial* serial) {
        View(serial, [serial](PrinterView& view) { view.SetConnectButtons(serial->IsConnected()); });
    }
    void View(RepRapSerial* serial, std::function<void(PrinterView&)> change) {
        steps.push_back([serial, change = std::move(change)] {
            if (serial->view_) change(*serial->view_);
        });
    }
};

RepRapSerial::RepRapBufferedAsyncSerial::~RepRapBufferedAsyncSerial() { CloseQuietly(); }

void RepRapSerial::RepRapBufferedAsyncSerial::OnReceived(const char* bytes, std::size_t count) {
    owner_->HandleReceivedFrom(this, bytes, count);
}

RepRapSerial::RepRapSerial()
    : port_(std::make_unique<RepRapBufferedAsyncSerial>(this)),
      lastActivity_(std::chrono::steady_clock::now()),
      alive_(std::make_shared<RepRapSerial*>(this)),
      watch_([this] { OnWatchTimer(); }) {}

RepRapSerial::~RepRapSerial() {
    alive_.reset();
    std::unique_ptr<RepRapBufferedAsyncSerial> old;
    {
        Lock lock(stateMutex_);
        old = ReplacePortLocked();
        printing_ = false;
        ResetFlowLocked();
    }
    watch_.Cancel();
    closer_.Retire(std::move(old), nullptr);
    closer_.WaitIdle();
}

void RepRapSerial::SetView(PrinterView* view) { view_ = view; }
void RepRapSerial::SetTimers(Timers* timers) { timers_ = timers; }
void RepRapSerial::SetSettings(const ProcessController* settings) { settings_ = settings; }
void RepRapSerial::SetFinishPrint(std::function<void()> finishPrint) { finishPrint_ = std::move(finishPrint); }
void RepRapSerial::SetTemperaturePoll(std::function<void()> poll) { temperaturePoll_ = std::move(poll); }
void RepRapSerial::SetLogFileName(const std::string& fileName) { log_.SetFileName(fileName); }

// ---- connection ----

std::unique_ptr<RepRapSerial::RepRapBufferedAsyncSerial> RepRapSerial::ReplacePortLocked() {
    std::unique_ptr<RepRapBufferedAsyncSerial> old = std::move(port_);
    port_ = std::make_unique<RepRapBufferedAsyncSerial>(this);
    inBuffer_.Clear();
    return old;
}

void RepRapSerial::Connect(const std::string& portName, int speed) {
    Effects effects;
    std::unique_ptr<RepRapBufferedAsyncSerial> old;
    RepRapBufferedAsyncSerial* fresh = nullptr;
    {
        Lock lock(stateMutex_);
        if (connecting_) return;
        connected_ = false;
        connecting_ = true;
        effects.signalConnection = true;
        old = ReplacePortLocked();
        ResetFlowLocked();
        fresh = port_.get();
    }
    closer_.Retire(std::move(old), nullptr);
    effects.Log(this, "Connecting to port: " + portName + " at speed " + std::to_string(speed), false);
    Apply(effects);

    try {
        fresh->Open(SerialDevicePath(portName), static_cast<unsigned>(speed));
    } catch (const std::exception& error) {
        LogLine(std::string("Exception: ") + error.what() + ":" + portName + "\n", true);
        {
            Lock lock(stateMutex_);
            connecting_ = false;
        }
        Effects failed;
        failed.signalConnection = true;
        failed.RefreshConnectButtons(this);
        Apply(failed);
        return;
    }

    int id;
    {
        Lock lock(stateMutex_);
        id = ++timeoutId_;
    }
    if (!timers_) return;
    std::weak_ptr<RepRapSerial*> alive = alive_;
    timers_->After(ConnectTimeoutSeconds, [alive, id] {
        if (auto serial = alive.lock()) (*serial)->ConnectTimedOut(id);
    });
    if (temperaturePoll_) {
        std::function<void()> poll = temperaturePoll_;
        timers_->After(TemperaturePollDelaySeconds, [alive, poll] {
            if (alive.lock()) poll();
        });
    }
}

void RepRapSerial::ConnectTimedOut(int id) {
    {
        Lock lock(stateMutex_);
        if (!connecting_ || id != timeoutId_) return;
    }
    LogLine("Connection attempt timed out", false);
    Disconnect();
}

void RepRapSerial::Disconnect() {
    Effects effects;
    std::unique_ptr<RepRapBufferedAsyncSerial> old;
    {
        Lock lock(stateMutex_);
        // "M81" goes out past the flow window: the port closes right after.
        if (connected_) WriteLocked(Outgoing{"M81\n", "Sending:M81\n", 0}, effects);
        connecting_ = false;
        connected_ = false;
        effects.signalConnection = true;
        old = ReplacePortLocked();
        printing_ = false;
        nextLine_ = 0;
        lines_.clear();
        ResetFlowLocked();
        effects.RefreshConnectButtons(this);
    }
    watch_.Cancel();
    closer_.Retire(std::move(old), [this](const std::string& message) { LogLine(message, true); });
    Apply(effects);
}

bool RepRapSerial::WaitForConnection(int milliseconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    {
        std::unique_lock<std::mutex> lock(connectionMutex_);
        connectionCondition_.wait_until(lock, deadline, [this] { return !IsConnecting(); });
    }
    return IsConnected();
}

// ---- sending ----

void RepRapSerial::AddLine(const std::string& text) {
    Lock lock(stateMutex_);
    lines_.push_back(text);
}

void RepRapSerial::SendNextLine() {
    Effects effects;
    effects.multiplier = SpeedMultiplier();
    {
        Lock lock(stateMutex_);
        SendNextLineLocked(effects);
    }
    Apply(effects);
}

void RepRapSerial::SendNumbered(const std::string& text, int lineNumber) {
    Effects effects;
    effects.multiplier = SpeedMultiplier();
    {
        Lock lock(stateMutex_);
        SendNumberedLocked(text, lineNumber, effects);
    }
    Apply(effects);
}

void RepRapSerial::SendNow(const std::string& text) {
    Effects effects;
    {
        Lock lock(stateMutex_);
        SendNowLocked(text, effects);
    }
    Apply(effects);
}

void RepRapSerial::SendDebugLevel() {
    std::uint16_t mask;
    {
        Lock lock(stateMutex_);
        mask = debugMask_;
    }
    SendNow("M111 S" + std::to_string(mask));
}

bool RepRapSerial::PortFailedLocked(Effects& effects) {
    if (!port_->HasError()) return false;
    printing_ = false;
    connected_ = false;
    connecting_ = false;
    finishPending_ = false;
    effects.signalConnection = true;
    effects.RefreshConnectButtons(this);
    return true;
}

void RepRapSerial::SendNextLineLocked(Effects& effects) {
    if (PortFailedLocked(effects)) return;
    if (!printing_) return;
    // Without a connection a line would be taken and never sent.
    if (!connected_) return;
    DrainWaitingLocked(effects);
    if (!waiting_.empty() || unacknowledged_ >= WindowLocked() || acksUntilReset_ > 0) return;
    if (nextLine_ >= 0 && static_cast<std::size_t>(nextLine_) < lines_.size()) {
        int number = nextLine_++;
        SendNumberedLocked(lines_[number], number, effects);
        double progress = nextLine_;
        effects.View(this, [progress](PrinterView& view) { view.SetProgressValue(progress); });
        return;
    }
    if (unacknowledged_ == 0 && !finishPending_) BeginFinishLocked();
}

void RepRapSerial::FillWindowLocked(Effects& effects) {
    for (;;) {
        int before = nextLine_;
        SendNextLineLocked(effects);
        if (nextLine_ == before) return;
    }
}

void RepRapSerial::SendNumberedLocked(const std::string& text, int lineNumber, Effects& effects) {
    if (!connected_) return;
    if (PortFailedLocked(effects)) return;
    std::string command = text;
    if (view_ && effects.multiplier != 1.0f && command.find('F') != std::string::npos)
        command = ApplySpeedMultiplier(command, effects.multiplier);
    std::string line = NumberedLine(command, lineNumber);
    EnqueueLocked(Outgoing{line + "\r\n", "SendData:" + line, 1, lineNumber < 0}, effects);
}

void RepRapSerial::SendNowLocked(const std::string& text, Effects& effects) {
    std::string wire = text + "\n";
    EnqueueLocked(Outgoing{wire, "Sending:" + wire, CountCommands(text)}, effects);
}

// Commands count against the window only while a port is open to answer
// them; a closed port takes the bytes and sends nothing.
void RepRapSerial::EnqueueLocked(Outgoing outgoing, Effects& effects) {
    bool counted = port_->IsOpen();
    bool fits = FitsLocked(outgoing);
    if (!counted) {
        WriteLocked(outgoing, effects);
        return;
    }
    if (waiting_.empty() && fits) {
        SendCountedLocked(outgoing, effects);
        return;
    }
    waiting_.push_back(std::move(outgoing));
    ArmWatchLocked();
}

void RepRapSerial::DrainWaitingLocked(Effects& effects) {
    while (!waiting_.empty()) {
        const Outgoing& next = waiting_.front();
        if (!FitsLocked(next)) return;
        SendCountedLocked(next, effects);
        waiting_.pop_front();
    }
}

// A command goes when nothing is in flight, or when it fits the window and
// the firmware's receive buffer beside what is.
bool RepRapSerial::FitsLocked(const Outgoing& outgoing) const {
    if (unacknowledged_ == 0) return true;
    return unacknowledged_ + outgoing.commands <= WindowLocked() &&
           bytesInFlight_ + outgoing.wire.size() <= ReceiveBufferBytes;
}

void RepRapSerial::ForgetOldestInFlightLocked() {
    if (inFlightBytes_.empty()) return;
    bytesInFlight_ -= inFlightBytes_.front();
    inFlightBytes_.pop_front();
}

void RepRapSerial::KeepOldestInFlightLocked(std::size_t count) {
    while (inFlightBytes_.size() > count) {
        bytesInFlight_ -= inFlightBytes_.back();
        inFlightBytes_.pop_back();
    }
}

void RepRapSerial::SendCountedLocked(const Outgoing& outgoing, Effects& effects) {
    unacknowledged_ += outgoing.commands;
    // A text of several commands: its bytes shared among them.
    for (int i = 0; i < outgoing.commands; ++i) {
        std::size_t share = outgoing.wire.size() / outgoing.commands;
        if (i == 0) share += outgoing.wire.size() % outgoing.commands;
        inFlightBytes_.push_back(share);
        bytesInFlight_ += share;
    }
    if (outgoing.reset) {
        acksUntilReset_ = unacknowledged_;
        lastReset_ = outgoing;
    }
    WriteLocked(outgoing, effects);
}

// The latest reset was not taken (rejected, or thrown away behind a rejected
// command): it goes again, first, and job lines wait for its answer.
bool RepRapSerial::ResetLostLocked() {
    if (acksUntilReset_ == 0) return false;
    acksUntilReset_ = 0;
    waiting_.push_front(lastReset_);
    return true;
}

// Written under the state lock so that the bytes leave in the order they
// were decided; Write only queues them and never calls back.
void RepRapSerial::WriteLocked(const Outgoing& outgoing, Effects& effects) {
    port_->Write(outgoing.wire);
    lastActivity_ = std::chrono::steady_clock::now();
    ArmWatchLocked();
    effects.Log(this, outgoing.logText, false);
}

// While the firmware recovers from a rejected line, one command at a time:
// every further rejection makes it throw away what waits in its receive
// buffer, and a line cut there comes out as one more rejection.
int RepRapSerial::WindowLocked() const { return recovering_ ? 1 : MaxUnacknowledged; }

void RepRapSerial::ResetFlowLocked() {
    recovering_ = false;
    unacknowledged_ = 0;
    KeepOldestInFlightLocked(0);
    waiting_.clear();
    lastResendLine_ = -2;
    resendEchoesLeft_ = 0;
    skipNextOk_ = false;
    finishPending_ = false;
    acksUntilReset_ = 0;
}

// ---- the watch: a silent firmware, the end of a job ----

// Every line is acknowledged: the job ends unless a resend request comes
// within the quiet time.  Other traffic (a temperature poll) does not count.
void RepRapSerial::BeginFinishLocked() {
    finishPending_ = true;
    finishPendingSince_ = std::chrono::steady_clock::now();
    ArmWatchLocked();
}

void RepRapSerial::ArmWatchLocked() {
    if (finishPending_)
        watch_.ArmAt(finishPendingSince_ + QuietTime);
    else if (unacknowledged_ > 0 || !waiting_.empty())
        watch_.ArmAt(lastActivity_ + SilenceTime);
}

void RepRapSerial::OnWatchTimer() {
    Effects effects;
    effects.multiplier = SpeedMultiplier();
    {
        Lock lock(stateMutex_);
        auto now = std::chrono::steady_clock::now();
        if (finishPending_) {
            bool atEnd = printing_ && nextLine_ >= 0 &&
                         static_cast<std::size_t>(nextLine_) >= lines_.size() && unacknowledged_ == 0 &&
                         waiting_.empty();
            if (!atEnd) {
                finishPending_ = false;
                ArmWatchLocked();
            } else if (now - finishPendingSince_ >= QuietTime) {
                FinishJobLocked(effects);
            } else {
                ArmWatchLocked();
            }
        } else if (unacknowledged_ > 0 || !waiting_.empty()) {
            if (now - lastActivity_ < SilenceTime) {
                ArmWatchLocked();
            } else if (!PortFailedLocked(effects)) {
                // The oldest command is taken as lost: a line the firmware
                // discarded is never acknowledged.  Its answer to what goes
                // out now tells where it stands.  With the whole job sent,
                // the last line goes again: the firmware either takes it or
                // asks for the line after it.
                if (acksUntilReset_ == 1)
                    ResetLostLocked();
                else if (acksUntilReset_ > 1)
                    --acksUntilReset_;
                if (unacknowledged_ > 0) --unacknowledged_;
                ForgetOldestInFlightLocked();
                // Nothing sent before the silence is still on its way, so a
                // request from now on is a new one.
                skipNextOk_ = false;
                resendEchoesLeft_ = 0;
                lastActivity_ = now;
                bool jobSent = printing_ && !lines_.empty() &&
                               static_cast<std::size_t>(nextLine_) == lines_.size();
                if (jobSent) nextLine_ = static_cast<int>(lines_.size()) - 1;
                DrainWaitingLocked(effects);
                FillWindowLocked(effects);
                ArmWatchLocked();
            }
        }
    }
    Apply(effects);
}

void RepRapSerial::FinishJobLocked(Effects& effects) {
    printing_ = false;
    lines_.clear();
    finishPending_ = false;
    effects.View(this, [](PrinterView& view) {
        view.SetProgressLabel("Print done");
        view.PrintFinished();
    });
    effects.steps.push_back([this] {
        if (finishPrint_) finishPrint_();
    });
}

// ---- replies ----

void RepRapSerial::HandleReceived(const char* bytes, std::size_t count) {
    HandleReceivedFrom(nullptr, bytes, count);
}

void RepRapSerial::HandleReceivedFrom(const AsyncSerial* port, const char* bytes, std::size_t count) {
    Effects effects;
    effects.multiplier = SpeedMultiplier();
    {
        Lock lock(stateMutex_);
        if (port && port != port_.get()) return;  // a replaced port's last bytes
        lastActivity_ = std::chrono::steady_clock::now();
        ReplyLineSplitter::Result result = inBuffer_.Append(bytes, count);
        if (result.controlCharacter) effects.Log(this, "Recieved a Ctrl character", true);
        for (const std::string& line : result.lines) HandleReply(line, effects);
        ArmWatchLocked();
    }
    Apply(effects);
}

void RepRapSerial::MarkConnected(Effects& effects) {
    connecting_ = false;
    connected_ = true;
    effects.signalConnection = true;
    effects.RefreshConnectButtons(this);
}

// One acknowledgement: a slot of the window is free again.
void RepRapSerial::Acknowledge(Effects& effects) {
    if (skipNextOk_) {
        skipNextOk_ = false;  // the "ok" of a repeated resend request already written off
        return;
    }
    if (unacknowledged_ > 0) --unacknowledged_;
    ForgetOldestInFlightLocked();
    if (acksUntilReset_ > 0) --acksUntilReset_;
    // The requested line itself went out and is answered: back to the full window.
    if (recovering_ && unacknowledged_ == 0 && nextLine_ > lastResendLine_) recovering_ = false;
    DrainWaitingLocked(effects);
    // The last acknowledgement of a finished job may be one that sends no
    // line ("ok T:" of a temperature poll): the end is watched for all the same.
    bool jobSent = nextLine_ >= 0 && static_cast<std::size_t>(nextLine_) >= lines_.size();
    if (printing_ && jobSent && unacknowledged_ == 0 && waiting_.empty() && !finishPending_) BeginFinishLocked();
}

void RepRapSerial::HandleReply(const std::string& reply, Effects& effects) {
    // Temperature reports while a heater warms up come with a blank before them.
    const std::string line = reply.substr(std::min(reply.find_first_not_of(' '), reply.size()));
    std::string rest;
    if (line == "ok") {
        Acknowledge(effects);
        if (printing_) FillWindowLocked(effects);
    } else if (StartsWithAnyCase(line, "echo:", &rest)) {
        // The firmware's boot text, busy reports and unknown commands come this way.
        effects.Echo(this, "Echo:" + rest);
    } else if (StartsWith(line, "busy:") || IsPositionReport(line)) {
        effects.Log(this, "Received:" + line, false);
    } else if (StartsWith(line, "T:", &rest)) {
        effects.Log(this, "Received:" + line + " with parameter " + rest, false);
        effects.View(this, [rest](PrinterView& view) { view.SetCurrentTemp(rest); });
    } else if (line == "start") {
        effects.Log(this, "Received: start", false);
    } else if (StartsWith(line, "E: ", &rest)) {
        effects.Log(this, "Received:" + line + " with parameter " + rest, false);
    } else if (StartsWith(line, "ok T:", &rest)) {
        effects.Log(this, "Received:" + line + " with parameter " + rest, false);
        effects.View(this, [rest](PrinterView& view) { view.SetCurrentTemp(rest); });
        Acknowledge(effects);
    } else if (StartsWith(line, "ok ", &rest)) {
        effects.Log(this, "Received:" + line + " with parameter " + rest + ErrorStars, true);
        Acknowledge(effects);
    } else if (StartsWith(line, "huh? ")) {
        effects.Log(this, "Received:" + line + " with parameter " + (line.size() > 6 ? line.substr(6) : ""),
                    true);
        Acknowledge(effects);
        if (printing_) FillWindowLocked(effects);
    } else if (StartsWith(line, "Resend:", &rest)) {
        effects.Log(this, "Received:" + line + " with parameter " + rest, true);
        HandleResend(rest, effects);
    } else if (StartsWith(line, "[FIRMWARE WARNING] invalid M-Code received: M", &rest)) {
        effects.Log(this, "Received:" + line + " with parameter " + rest, true);
    } else {
        effects.Log(this, "Received:" + line + "\n", true);
        return;
    }
    MarkConnected(effects);
}

// The firmware rejected the oldest unacknowledged command and throws away
// what waits behind it; every command already in flight behind it is either
// lost or brings one more request for the same line.  The request's own "ok"
// sends from the new position.
void RepRapSerial::HandleResend(const std::string& rest, Effects&) {
    int requested;
    if (!ReadInteger(rest, requested)) return;
    if (requested == lastResendLine_ && resendEchoesLeft_ > 0) {
        --resendEchoesLeft_;
        skipNextOk_ = true;
        return;
    }
    // While a reset is unanswered the firmware still counts as before it: the
    // number is none of the job's.
    if (ResetLostLocked()) {
        lastResendLine_ = requested;
        resendEchoesLeft_ = std::max(0, unacknowledged_ - 1);
        unacknowledged_ = std::min(unacknowledged_, 1);
        KeepOldestInFlightLocked(static_cast<std::size_t>(unacknowledged_));
        skipNextOk_ = false;
        finishPending_ = false;
        recovering_ = false;
        return;
    }
    // Only lines already sent can be asked for again; anything else is noise
    // and must not skip lines.
    if (requested < 0 || requested > nextLine_) return;
    nextLine_ = requested;
    lastResendLine_ = requested;
    resendEchoesLeft_ = std::max(0, unacknowledged_ - 1);
    unacknowledged_ = std::min(unacknowledged_, 1);
    KeepOldestInFlightLocked(static_cast<std::size_t>(unacknowledged_));
    skipNextOk_ = false;
    finishPending_ = false;
    recovering_ = true;
}

// ---- log ----

void RepRapSerial::LogLine(const std::string& text, bool isError) { Emit(text, isError, false); }

void RepRapSerial::LogEcho(const std::string& text) { Emit(text, false, true); }

void RepRapSerial::Emit(const std::string& text, bool isError, bool isEcho) {
    std::string line = TimeStampedLogLine(text, isEcho ? EchoLogKind : SendLogKind);
    if (view_) {
        if (isEcho)
            view_->AddEchoLine(line);
        else
            view_->AddLogLine(line, isError, settings_ ? settings_->LogLinesKept : 1000);
    } else {
        std::fputs(line.c_str(), stdout);
        std::fflush(stdout);
    }
    if (settings_ && settings_->FileLogginEnabled) log_.Write(line, settings_->ClearLogfilesWhenPrintStarts);
}

void RepRapSerial::Apply(Effects& effects) {
    if (effects.signalConnection) {
        { std::lock_guard<std::mutex> lock(connectionMutex_); }
        connectionCondition_.notify_all();
    }
    for (auto& step : effects.steps) step();
}

float RepRapSerial::SpeedMultiplier() { return view_ ? view_->SpeedMultiplier() : 1.0f; }

// ---- shared state ----

bool RepRapSerial::IsPrinting() const {
    Lock lock(stateMutex_);
    return printing_;
}

void RepRapSerial::SetPrinting(bool printing) {
    Lock lock(stateMutex_);
    printing_ = printing;
    if (!printing) finishPending_ = false;
}

bool RepRapSerial::IsConnected() const {
    Lock lock(stateMutex_);
    return connected_;
}

bool RepRapSerial::IsConnecting() const {
    Lock lock(stateMutex_);
    return connecting_;
}

int RepRapSerial::NextLine() const {
    Lock lock(stateMutex_);
    return nextLine_;
}

void RepRapSerial::SetNextLine(int nextLine) {
    Lock lock(stateMutex_);
    nextLine_ = nextLine;
}

std::vector<std::string> RepRapSerial::Lines() const {
    Lock lock(stateMutex_);
    return lines_;
}

std::size_t RepRapSerial::LineCount() const {
    Lock lock(stateMutex_);
    return lines_.size();
}

void RepRapSerial::ClearLines() {
    Lock lock(stateMutex_);
    lines_.clear();
}

void RepRapSerial::StartJob(std::vector<std::string> lines) {
    Lock lock(stateMutex_);
    lines_ = std::move(lines);
    nextLine_ = 0;
    printing_ = true;
    finishPending_ = false;
}

int RepRapSerial::Unacknowledged() const {
    Lock lock(stateMutex_);
    return unacknowledged_;
}

std::size_t RepRapSerial::Waiting() const {
    Lock lock(stateMutex_);
    return waiting_.size();
}

std::uint16_t RepRapSerial::DebugMask() const {
    Lock lock(stateMutex_);
    return debugMask_;
}

void RepRapSerial::SetDebugMask(std::uint16_t mask) {
    Lock lock(stateMutex_);
    debugMask_ = mask;
}

int RepRapSerial::TimeoutId() const {
    Lock lock(stateMutex_);
    return timeoutId_;
}

std::string RepRapSerial::InBuffer() const {
    Lock lock(stateMutex_);
    return inBuffer_.Pending();
}
