/*
 * Carries a print conversation over a serial port, deciding nothing about the protocol itself.
 * Callers, received bytes and the watch timer take the same path: under stateMutex_ an event runs
 * on protocol_, CarryOutLocked writes the resulting bytes, and the log, view and callback work
 * gathers in an Effects that Apply runs once the lock is released. The mutex is not recursive, so
 * functions that lock, such as LogLine or IsConnected, must not be called while it is held, and
 * those ending in Locked expect it held. Connect and Disconnect swap in a fresh port and hand the
 * old one to closer_.
 */
#include "printer/RepRapSerial.h"

#include <cstdio>
#include <exception>
#include <utility>
#include <variant>

#include "ports/PrinterView.h"
#include "ports/Timers.h"
#include "printer/ProtocolLog.h"
#include "printer/SerialPorts.h"
#include "settings/ProcessController.h"

// View and log work found under the state lock, carried out after it.
struct RepRapSerial::Effects {
    // Set wherever the connecting state may have changed; Apply then wakes the callers blocked in
    // WaitForConnection.
    bool signalConnection = false;
    std::vector<std::function<void()>> steps;

    // Queued and not called in place, because LogLine takes the state lock that the code adding
    // this step may hold.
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
        steps.push_back([serial, change = std::move(change)] { serial->WithView(change); });
    }
    void Status(RepRapSerial* serial, std::string text) {
        View(serial, [text = std::move(text)](PrinterView& view) { view.SetConnectionStatus(text); });
    }
};

// Bytes go to the port at once, so that they leave in the order decided;
// Write only queues them and never calls back.  The rest waits in the effects.
struct RepRapSerial::CarryOut {
    RepRapSerial& serial;
    Effects& effects;

    void operator()(const SendBytes& sent) const {
        serial.port_->Write(sent.bytes);
        effects.Log(&serial, SentLogText(sent), false);
    }
    void operator()(const ReplyReceived& reply) const {
        ProtocolLogEntry entry = ReplyLogEntry(reply);
        if (entry.isEcho)
            effects.Echo(&serial, std::move(entry.text));
        else
            effects.Log(&serial, std::move(entry.text), entry.isError);
    }
    // The text reaches the view with every report, the reading only when it holds something, so
    // ShowTemperatures is never given an empty one.
    void operator()(const TemperatureReport& report) const {
        effects.View(&serial, [text = report.text, reading = report.reading](PrinterView& view) {
            view.SetCurrentTemp(text);
            if (!reading.Empty()) view.ShowTemperatures(reading);
        });
    }
    // The status changes only on the first answer after a Connect; later answers leave whatever
    // status is shown. Connect, Disconnect and a port failure clear the flag again.
    void operator()(const FirmwareAnswered&) const {
        effects.signalConnection = true;
        effects.RefreshConnectButtons(&serial);
        if (!serial.answeredSinceConnect_) effects.Status(&serial, "Connected to " + serial.portName_);
        serial.answeredSinceConnect_ = true;
    }
    void operator()(const JobProgress& progress) const {
        effects.View(&serial, [value = progress.nextLine](PrinterView& view) { view.SetProgressValue(value); });
    }
    void operator()(const JobEnded&) const {
        effects.View(&serial, [](PrinterView& view) {
            view.SetProgressLabel("Print done");
            view.PrintFinished();
        });
        // This CarryOut is a temporary that is gone before the step runs, so the step captures the
        // owner's address and not this.
        RepRapSerial* owner = &serial;
        effects.steps.push_back([owner] {
            owner->finishPrint_.With([](const std::function<void()>& finish) { finish(); });
        });
    }
    void operator()(const JobStopped& stopped) const {
        effects.Log(&serial, stopped.reason, true);
        effects.View(&serial, [reason = stopped.reason](PrinterView& view) { view.PrintStopped(reason); });
    }
};

// Closes here and not in the base destructor, because once this part is destroyed a call of
// OnReceived no longer reaches the override.
RepRapSerial::RepRapBufferedAsyncSerial::~RepRapBufferedAsyncSerial() { CloseQuietly(); }

// Passes its own address, so that HandleReceivedFrom can tell the current port from a replaced
// one.
void RepRapSerial::RepRapBufferedAsyncSerial::OnReceived(const char* bytes, std::size_t count) {
    owner_->HandleReceivedFrom(this, bytes, count);
}

// An unopened port exists from the start, so the code under the lock uses port_ without a null
// test. alive_ holds only this object's address; timer callbacks keep a weak pointer to it and do
// nothing once it has expired.
RepRapSerial::RepRapSerial()
    : port_(std::make_unique<RepRapBufferedAsyncSerial>(this)),
      alive_(std::make_shared<RepRapSerial*>(this)),
      watch_([this] { OnWatchTimer(); }) {}

// The order matters: resetting alive_ first turns pending timer callbacks into no-ops, and
// swapping the port under the lock makes HandleReceivedFrom drop whatever the old one still
// delivers. The wait for closer_ comes before any member is destroyed, since the retired port
// points back here through owner_.
RepRapSerial::~RepRapSerial() {
    alive_.reset();
    std::unique_ptr<RepRapBufferedAsyncSerial> old;
    {
        Lock lock(stateMutex_);
        old = ReplacePortLocked();
        protocol_.Disconnected();
    }
    watch_.Cancel();
    closer_.Retire(std::move(old), nullptr);
    closer_.WaitIdle();
}

void RepRapSerial::SetView(PrinterView* view) { view_.Replace(view, waitLoop_); }

bool RepRapSerial::WithView(const std::function<void(PrinterView&)>& use) {
    return view_.With([&use](PrinterView* view) { use(*view); });
}

void RepRapSerial::SetTimers(Timers* timers) { timers_ = timers; }
void RepRapSerial::SetSettings(const ProcessController* settings) {
    settings_ = settings;
    CopyLogSettings();
}
void RepRapSerial::LogSettingsChanged() { CopyLogSettings(); }

// Reads the record before locking, so the lock covers only the assignment. Emit copies the struct
// whole under the same lock and so never sees half of a change.
void RepRapSerial::CopyLogSettings() {
    LogSettings copy;
    if (settings_) {
        copy.linesKept = settings_->LogLinesKept;
        copy.toFile = settings_->FileLogginEnabled;
        copy.truncateFile = settings_->ClearLogfilesWhenPrintStarts;
    }
    Lock lock(stateMutex_);
    logSettings_ = copy;
}
void RepRapSerial::SetFinishPrint(std::function<void()> finishPrint) {
    finishPrint_.Replace(std::move(finishPrint), waitLoop_);
}
void RepRapSerial::SetTemperaturePoll(std::function<void()> poll) { temperaturePoll_ = std::move(poll); }
// Builds a new protocol, so any job and connection state in the old one is discarded.
void RepRapSerial::SetLimits(const LineProtocol::Limits& limits) {
    Lock lock(stateMutex_);
    protocol_ = LineProtocol(limits);
}
void RepRapSerial::SetLogFileName(const std::string& fileName) { log_.SetFileName(fileName); }

// ---- connection ----

std::unique_ptr<RepRapSerial::RepRapBufferedAsyncSerial> RepRapSerial::ReplacePortLocked() {
    // Destroying the old port here would close it under the state lock, for which its serial
    // thread may be waiting in HandleReceivedFrom. The caller gets it instead and retires it after
    // unlocking.
    std::unique_ptr<RepRapBufferedAsyncSerial> old = std::move(port_);
    port_ = std::make_unique<RepRapBufferedAsyncSerial>(this);
    // A half line from the old port must not be joined to the first reply on the new one.
    inBuffer_.Clear();
    return old;
}

// Returns at once while another attempt is running; otherwise it replaces the port, even a
// connected one. Success here means only that the port is open: the printer counts as connected
// once the firmware has answered, and ConnectTimedOut ends the attempt when no answer comes.
void RepRapSerial::Connect(const std::string& portName, int speed) {
    CopyLogSettings();
    Effects effects;
    std::unique_ptr<RepRapBufferedAsyncSerial> old;
    RepRapBufferedAsyncSerial* fresh = nullptr;
    {
        Lock lock(stateMutex_);
        if (protocol_.Connecting()) return;
        protocol_.ConnectStarted();
        // The mask counts as sent per connection, so a new one starts with none.
        debugMaskSent_.reset();
        portName_ = portName;
        answeredSinceConnect_ = false;
        effects.signalConnection = true;
        old = ReplacePortLocked();
        fresh = port_.get();
    }
    closer_.Retire(std::move(old), nullptr);
    effects.Log(this, "Connecting to port: " + portName + " at speed " + std::to_string(speed), false);
    effects.Status(this, "Connecting to " + portName + " at " + std::to_string(speed) + " ...");
    // Applied before Open, so that the "Connecting" messages precede the outcome however long
    // opening takes.
    Apply(effects);

    try {
        fresh->Open(SerialDevicePath(portName), static_cast<unsigned>(speed));
    } catch (const std::exception& error) {
        LogLine(std::string("Exception: ") + error.what() + ":" + portName + "\n", true);
        {
            Lock lock(stateMutex_);
            // The state changes before Apply signals, so a woken WaitForConnection finds the
            // attempt over.
            protocol_.ConnectFailed();
        }
        Effects failed;
        failed.signalConnection = true;
        failed.RefreshConnectButtons(this);
        failed.Status(this, "Not connected: " + portName + " cannot be opened (" + error.what() + ")");
        Apply(failed);
        return;
    }

    int id;
    {
        Lock lock(stateMutex_);
        // Ties the timeout to this attempt. If attempt 1 is dropped and attempt 2 opens within 5
        // seconds, the first timer arrives with id 1, finds timeoutId_ at 2 and leaves the new
        // attempt alone.
        id = ++timeoutId_;
        protocol_.Opened(LineProtocol::Clock::now());
    }
    if (!timers_) return;
    std::weak_ptr<RepRapSerial*> alive = alive_;
    timers_->After(ConnectTimeoutSeconds, [alive, id] {
        if (auto serial = alive.lock()) (*serial)->ConnectTimedOut(id);
    });
    if (temperaturePoll_) {
        // The timer gets a copy, so a later SetTemperaturePoll does not affect a poll already
        // armed.
        std::function<void()> poll = temperaturePoll_;
        timers_->After(TemperaturePollDelaySeconds, [alive, poll] {
            if (alive.lock()) poll();
        });
    }
}

// Does nothing once the attempt has been answered, has failed or has been superseded. The port
// name is copied under the lock for the message shown at the end.
void RepRapSerial::ConnectTimedOut(int id) {
    std::string portName;
    {
        Lock lock(stateMutex_);
        if (!protocol_.Connecting() || id != timeoutId_) return;
        portName = portName_;
    }
    LogLine("Connection attempt timed out", false);
    Disconnect();
    // Applied after Disconnect, so that the reason replaces its plain "Not connected".
    Effects effects;
    effects.Status(this, "Not connected: no answer within " + std::to_string(static_cast<int>(ConnectTimeoutSeconds)) +
                             " s from " + portName);
    Apply(effects);
}

void RepRapSerial::Disconnect() {
    Effects effects;
    std::unique_ptr<RepRapBufferedAsyncSerial> old;
    {
        Lock lock(stateMutex_);
        // "M81" goes out past the flow window: the port closes right after.
        if (protocol_.Connected()) CarryOut{*this, effects}(SendBytes{"M81\n", false});
        // Must come after the "M81" step, which needs Connected() still true and port_ still the
        // old port.
        protocol_.Disconnected();
        answeredSinceConnect_ = false;
        effects.signalConnection = true;
        old = ReplacePortLocked();
        effects.RefreshConnectButtons(this);
        effects.Status(this, "Not connected");
    }
    watch_.Cancel();
    // The handler logs what closing reports as an error line. It takes the state lock, so the port
    // is retired only after the lock is released.
    closer_.Retire(std::move(old), [this](const std::string& message) { LogLine(message, true); });
    Apply(effects);
}

bool RepRapSerial::WaitForConnection(int milliseconds) {
    if (waitLoop_) {
        waitLoop_(milliseconds, [this] { return !IsConnecting(); });
        return IsConnected();
    }
    // A fixed end time, so wake-ups that find the attempt still running do not lengthen the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    {
        std::unique_lock<std::mutex> lock(connectionMutex_);
        // The test takes the state lock while the connection lock is held. No code may therefore
        // take connectionMutex_ while holding stateMutex_, or the two threads could block each
        // other.
        connectionCondition_.wait_until(lock, deadline, [this] { return !IsConnecting(); });
    }
    return IsConnected();
}

// ---- sending ----

void RepRapSerial::SendNextLine() {
    RunUnlessPortFailed([this](LineProtocol::Time now, Steps& steps) { protocol_.SendNextLine(now, steps); });
}

// The common frame for protocol events. When the port has failed the event is not run at all, and
// only the failure's effects are applied.
void RepRapSerial::RunUnlessPortFailed(const Event& event) {
    Effects effects;
    // Read before locking, because it asks the view, which must not be called under the state
    // lock.
    float multiplier = SpeedMultiplier();
    {
        Lock lock(stateMutex_);
        if (!PortFailedLocked(effects)) {
            Steps steps;
            protocol_.SetSpeedMultiplier(multiplier);
            event(LineProtocol::Clock::now(), steps);
            CarryOutLocked(steps, effects);
        }
    }
    Apply(effects);
}

void RepRapSerial::SendNumbered(const std::string& text, int lineNumber) {
    Effects effects;
    float multiplier = SpeedMultiplier();
    {
        Lock lock(stateMutex_);
        if (!protocol_.Connected()) return;
        if (!PortFailedLocked(effects)) {
            Steps steps;
            protocol_.SetSpeedMultiplier(multiplier);
            protocol_.SendNumbered(text, lineNumber, LineProtocol::Clock::now(), steps);
            CarryOutLocked(steps, effects);
        }
    }
    Apply(effects);
}

void RepRapSerial::SendNow(const std::string& text) {
    Effects effects;
    {
        Lock lock(stateMutex_);
        Steps steps;
        protocol_.SendNow(text, LineProtocol::Clock::now(), steps);
        CarryOutLocked(steps, effects);
    }
    Apply(effects);
}

// Copies the mask under the lock and releases it, since SendNow locks again; a mask of 7 goes out
// as "M111 S7". It is recorded as sent only when connected, so that a mask set offline is still
// due at the next job.
void RepRapSerial::SendDebugLevel() {
    std::uint16_t mask;
    {
        Lock lock(stateMutex_);
        mask = debugMask_;
        if (protocol_.Connected()) debugMaskSent_ = mask;
    }
    SendNow("M111 S" + std::to_string(mask));
}

void RepRapSerial::SendDebugLevelIfChanged() {
    {
        Lock lock(stateMutex_);
        // An empty debugMaskSent_ equals no mask. After the user sets 3 and connects, the first
        // job sends "M111 S3"; the second finds 3 on both sides and sends nothing.
        if (!debugMaskChanged_ || debugMaskSent_ == debugMask_) return;
    }
    SendDebugLevel();
}

// On true the caller must leave its event out; the protocol has then been told and the status and
// buttons are queued.
bool RepRapSerial::PortFailedLocked(Effects& effects) {
    if (!port_->HasError()) return false;
    protocol_.PortFailed();
    answeredSinceConnect_ = false;
    effects.signalConnection = true;
    effects.RefreshConnectButtons(this);
    effects.Status(this, "Not connected: the port " + portName_ + " failed");
    return true;
}

void RepRapSerial::CarryOutLocked(Steps& steps, Effects& effects) {
    for (const LineProtocol::Step& step : steps) std::visit(CarryOut{*this, effects}, step);
    steps.clear();
    // Asked after the steps, since the event may have moved the deadline. Without one the watch is
    // left as it was, and a late firing merely runs Tick with the current time.
    if (std::optional<LineProtocol::Time> deadline = protocol_.NextDeadline())
        watch_.ArmAt(*deadline);
}

// ---- the watch: silence, the wait after a resend request ----

void RepRapSerial::OnWatchTimer() {
    RunUnlessPortFailed([this](LineProtocol::Time now, Steps& steps) { protocol_.Tick(now, steps); });
}

// ---- replies ----

void RepRapSerial::HandleReceived(const char* bytes, std::size_t count) {
    // With no port named the replaced-port test is skipped, and the bytes count as the current
    // connection's.
    HandleReceivedFrom(nullptr, bytes, count);
}

void RepRapSerial::HandleReceivedFrom(const AsyncSerial* port, const char* bytes, std::size_t count) {
    Effects effects;
    float multiplier = SpeedMultiplier();
    {
        Lock lock(stateMutex_);
        if (port && port != port_.get()) return;  // a replaced port's last bytes
        auto now = LineProtocol::Clock::now();
        // Called for every chunk, even one that completes no line.
        protocol_.Heard(now);
        protocol_.SetSpeedMultiplier(multiplier);
        ReplyLineSplitter::Result result = inBuffer_.Append(bytes, count);
        if (result.controlCharacter) effects.Log(this, "Recieved a Ctrl character", true);
        Steps steps;
        for (const std::string& line : result.lines) protocol_.Received(line, now, steps);
        // The steps of all lines in the chunk are carried out together, in the order the lines
        // arrived.
        CarryOutLocked(steps, effects);
    }
    Apply(effects);
}

// ---- log ----

void RepRapSerial::SetUnviewedLog(std::function<void(const std::string& line)> write) {
    Lock lock(stateMutex_);
    unviewedLog_ = std::move(write);
}

void RepRapSerial::LogLine(const std::string& text, bool isError) { Emit(text, isError, false); }

void RepRapSerial::LogEcho(const std::string& text) { Emit(text, false, true); }

// Copies the settings and the callback under the lock, then writes without it. The unviewed log
// gets the line only when no view took it, while the file gets it in either case. isError affects
// only the view.
void RepRapSerial::Emit(const std::string& text, bool isError, bool isEcho) {
    std::string line = TimeStampedLogLine(text, isEcho ? EchoLogKind : SendLogKind);
    LogSettings settings;
    std::function<void(const std::string&)> unviewedLog;
    {
        Lock lock(stateMutex_);
        settings = logSettings_;
        unviewedLog = unviewedLog_;
    }
    bool shown = WithView([&](PrinterView& view) {
        if (isEcho)
            view.AddEchoLine(line);
        else
            view.AddLogLine(line, isError, settings.linesKept);
    });
    if (!shown && unviewedLog) unviewedLog(line);
    if (settings.toFile) log_.Write(line, settings.truncateFile);
}

void RepRapSerial::Apply(Effects& effects) {
    // Passing through connectionMutex_ ensures that a waiter that has just seen IsConnecting()
    // true is already asleep. Otherwise the notification could fall between its test and its
    // sleep, and it would wait until the deadline.
    if (effects.signalConnection) {
        { std::lock_guard<std::mutex> lock(connectionMutex_); }
        connectionCondition_.notify_all();
    }
    for (auto& step : effects.steps) step();
}

// Gives 1.0 when no view is attached.
float RepRapSerial::SpeedMultiplier() {
    float multiplier = 1.0f;
    WithView([&multiplier](PrinterView& view) { multiplier = view.SpeedMultiplier(); });
    return multiplier;
}

// ---- shared state ----

bool RepRapSerial::IsPrinting() const {
    Lock lock(stateMutex_);
    return protocol_.Printing();
}

bool RepRapSerial::IsConnected() const {
    Lock lock(stateMutex_);
    return protocol_.Connected();
}

bool RepRapSerial::IsConnecting() const {
    Lock lock(stateMutex_);
    return protocol_.Connecting();
}

int RepRapSerial::NextLine() const {
    Lock lock(stateMutex_);
    return protocol_.NextLine();
}

std::vector<std::string> RepRapSerial::Lines() const {
    Lock lock(stateMutex_);
    // A copy, so the caller can read it without the lock while the job goes on.
    return protocol_.Lines().Copy();
}

std::size_t RepRapSerial::LineCount() const {
    Lock lock(stateMutex_);
    return protocol_.Lines().Size();
}

void RepRapSerial::StartJob(std::vector<std::string> lines) { StartJob(JobStore(lines)); }

// Hands no Steps to the protocol, so nothing is sent here; the lines go out with later events such
// as SendNextLine.
void RepRapSerial::StartJob(JobStore lines) {
    CopyLogSettings();
    Lock lock(stateMutex_);
    protocol_.StartJob(std::move(lines));
}

bool RepRapSerial::Pause() {
    Lock lock(stateMutex_);
    return protocol_.Pause();
}

void RepRapSerial::Resume() {
    RunUnlessPortFailed([this](LineProtocol::Time now, Steps& steps) { protocol_.Resume(now, steps); });
}

// The job goes even when the port has failed; the reset then does not.
void RepRapSerial::Restart() {
    Effects effects;
    {
        Lock lock(stateMutex_);
        // The result is ignored on purpose, as the job is reset either way. Without a connection
        // the check is skipped, so the status shown stays.
        if (protocol_.Connected()) PortFailedLocked(effects);
        Steps steps;
        protocol_.Restart(LineProtocol::Clock::now(), steps);
        CarryOutLocked(steps, effects);
    }
    Apply(effects);
}

int RepRapSerial::Unacknowledged() const {
    Lock lock(stateMutex_);
    return protocol_.Unacknowledged();
}

int RepRapSerial::JobLinesUnacknowledged() const {
    Lock lock(stateMutex_);
    return protocol_.JobLinesUnacknowledged();
}

std::size_t RepRapSerial::Waiting() const {
    Lock lock(stateMutex_);
    return protocol_.Waiting();
}

std::uint16_t RepRapSerial::DebugMask() const {
    Lock lock(stateMutex_);
    return debugMask_;
}

void RepRapSerial::SetDebugMask(std::uint16_t mask) {
    Lock lock(stateMutex_);
    debugMask_ = mask;
    // Set even when the value stays the same; nothing is sent from here.
    debugMaskChanged_ = true;
}

int RepRapSerial::TimeoutId() const {
    Lock lock(stateMutex_);
    return timeoutId_;
}

std::string RepRapSerial::InBuffer() const {
    Lock lock(stateMutex_);
    return inBuffer_.Pending();
}

std::string RepRapSerial::StopReason() const {
    Lock lock(stateMutex_);
    return protocol_.StopReason();
}
