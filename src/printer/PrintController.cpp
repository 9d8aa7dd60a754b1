/*
 * Turns the operator's requests into G-code and job calls on the serial connection, and shows the
 * outcome through ports that may be absent. A print from the text passes the checks in StartPrint,
 * then StartJob resets the connection, hands it the lines, starts the clock and sends the first of
 * them; FinishPrint, called back by the connection, closes the job. Manual commands go out through
 * SendNow. The temperature poll is a chain of one-shot timers, in which a tick arms the next as
 * long as reading is enabled.
 */
#include "printer/PrintController.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "files/UnnamedFile.h"
#include "gcode/NumberFormat.h"
#include "ports/Alerts.h"
#include "ports/GCodeText.h"
#include "ports/PrintButtons.h"
#include "ports/PrinterView.h"
#include "ports/Timers.h"
#include "printer/GCodeTextSource.h"
#include "printer/JobSnapshot.h"
#include "printer/JobTimelineOf.h"
#include "printer/JobText.h"
#include "printer/RepRapSerial.h"
#include "printer/SerialPorts.h"
#include "printer/WireFormat.h"
#include "settings/EstimateSettings.h"
#include "settings/ProcessController.h"

// The callbacks are registered in the body, when every member they use has been built. The finish
// callback captures a bare this, so the destructor has to take it back; the poll goes through
// alive_ instead, because timers may still hold a tick after destruction.
PrintController::PrintController(RepRapSerial& serial, ProcessController& settings, GCodeText* gcodeText,
                                 Alerts* alerts, PrintButtons* buttons, PrinterView* view, Timers* timers)
    : serial_(serial),
      settings_(settings),
      gcodeText_(gcodeText),
      alerts_(alerts),
      buttons_(buttons),
      view_(view),
      timers_(timers),
      alive_(std::make_shared<PrintController*>(this)) {
    serial_.SetFinishPrint([this] { FinishPrint(); });
    serial_.SetTemperaturePoll(PollWhileAlive());
}

// Both callbacks are cleared before any member is destroyed, since FinishPrint uses clock_ and the
// ports.
PrintController::~PrintController() {
    serial_.SetFinishPrint(nullptr);
    serial_.SetTemperaturePoll(nullptr);
}

void PrintController::ConnectToPrinter(bool on) {
    if (on)
        ConnectWithSettings();
    else
        serial_.Disconnect();
}

void PrintController::ConnectWithSettings() {
    serial_.Connect(settings_.m_sPortName, settings_.m_iSerialSpeed);
}

JobStore PrintController::JobOf(const std::string& text) {
    TextViewJobSource source(text);
    return JobStore::Copying(source, CheckJob(source, std::nullopt));
}

std::vector<std::string> PrintController::JobLines(const std::string& text) { return JobOf(text).Copy(); }

// The checks run from the connection to the snapshot to its lines, and the first that fails ends
// the start. Buttons, clock and connection are left alone until StartJob, so a refusal here
// changes only the progress bar and raises an alert.
void PrintController::StartPrint() {
    if (!serial_.IsConnected()) {
        RefuseStart("Not connected to printer.\nCannot start printing");
        return;
    }
    // The job is a copy of the text as it is now, written in pieces to a
    // file of its own: the text may be edited during the print.  The walk
    // over the copy that finds its lines checks them.
    StringGCodeText none;
    GCodeTextSource source(gcodeText_ ? *gcodeText_ : none);
    JobSnapshot snapshot = SnapshotJob(source, temporaryFolder.empty() ? TemporaryFolder() : temporaryFolder,
                                       settings_.m_iMaxLineLength, view_ ? view_->SpeedMultiplier() : 1.0f);
    if (!snapshot.why.empty()) {
        RefuseStart(snapshot.why + "\nCannot start printing");
        return;
    }
    const JobCheck& check = snapshot.check;
    if (check.noCommand) {
        RefuseStart("Line " + std::to_string(check.noCommand->number) + " of the G-code is not a command:\n" +
                    check.noCommand->text + "\nCannot start printing");
        return;
    }
    if (check.tooLong.count > 0) {
        RefuseStart("In the G-code, " + DescribeLongLines(check.tooLong, settings_.m_iMaxLineLength) +
                    ".\nCannot start printing");
        return;
    }
    StartJob(std::move(snapshot.job));
}

void PrintController::StartPrint(JobStore job) {
    if (!serial_.IsConnected()) {
        RefuseStart("Not connected to printer.\nCannot start printing");
        return;
    }
    StartJob(std::move(job));
}

// Expects a connected printer and checked lines; both StartPrint overloads see to the connection
// first. The order matters: the connection is reset before line numbering starts anew, and lines
// is read for its size and timeline before it is moved away.
void PrintController::StartJob(JobStore lines) {
    SetPauseButton("Pause", false, true);
    SetPrintButton("Print", true, false);

    serial_.Restart();
    serial_.SendDebugLevelIfChanged();
    // M110 sets the firmware's line number. Sent as line -1, it makes 0 the next number expected.
    serial_.SendNumbered("M110", -1);
    if (view_) view_->ClearLog();

    if (view_) {
        view_->SetProgressMaximum(static_cast<double>(lines.Size()));
        view_->SetProgressLabel("Printing");
        view_->SetProgressValue(0);
    }
    // Must precede the move of lines below. Working it out before the clock starts also keeps that
    // time out of the job's elapsed time.
    JobTimeline timeline = TimelineOf(lines, EstimateOptionsFrom(settings_));
    serial_.StartJob(std::move(lines));
    clock_.Start(std::move(timeline), PrintClock::Clock::now());
    // Acknowledgements send the later lines, so the exchange needs this first push to get going.
    for (int i = 0; i < 4; ++i) serial_.SendNextLine();
}

// The result of the wait, at most ConnectWaitMs, is not looked at here: StartPrint checks the
// connection itself and refuses when there is none.
void PrintController::Print() {
    if (serial_.IsPrinting()) {
        Alert("Already printing.\nCannot start printing");
        return;
    }
    if (!serial_.IsConnected()) {
        ConnectWithSettings();
        serial_.WaitForConnection(ConnectWaitMs);
    }
    StartPrint();
}

void PrintController::Restart() {
    serial_.Restart();
    StartPrint();
}

// When the connection declines, buttons and clock stay as they are. The reading is taken for its
// effect on the clock, not its result: with no line unanswered it starts the hold now, otherwise
// the clock runs until a later reading finds them answered.
void PrintController::Pause() {
    if (!serial_.Pause()) return;
    Times();  // the job's clock stands once the lines sent are answered
    SetPauseButton("Continue", true, true);
    SetPrintButton("Restart", false, true);
}

// The reading must follow Resume, so that it can see the job running and end the hold at this
// moment rather than at the next display update.
void PrintController::Continue() {
    SetPauseButton("Pause", false, true);
    SetPrintButton("Print", true, false);
    serial_.Resume();
    Times();  // and goes on from now
}

// The clock is finished first: from then on Read ignores what the connection reports, so the reset
// that follows cannot alter the final times. The callback comes last, when the buttons already
// allow a new print.
void PrintController::FinishPrint() {
    clock_.Finish(PrintClock::Clock::now());
    serial_.Restart();
    SetPrintButton("Print", false, true);
    SetPauseButton("Pause", false, false);
    if (onPrintFinished) onPrintFinished();
}

std::optional<PrintTimes> PrintController::Times() {
    PrintClock::JobState job;
    job.running = serial_.IsPrinting();
    // A lost connection counts as stopped even when no reason was recorded.
    job.stopped = !serial_.IsConnected() || !serial_.StopReason().empty();
    int nextLine = serial_.NextLine();
    int unanswered = serial_.JobLinesUnacknowledged();
    // Lines left unanswered by a stopped job may never be answered; counting them as busy would
    // keep the clock running.
    job.busy = unanswered > 0 && !job.stopped;
    job.linesTaken = static_cast<std::size_t>(std::max(0, nextLine - unanswered));
    return clock_.Read(job, PrintClock::Clock::now());
}

// Off is sent as a target of 0, whatever targetTemperature holds.
void PrintController::SwitchHeat(bool on, float targetTemperature) {
    SendNow(on ? "M104 S" + FormatNumber(targetTemperature) : std::string("M104 S0"));
}

void PrintController::SwitchBedHeat(bool on, float targetTemperature) {
    SendNow(on ? "M140 S" + FormatNumber(targetTemperature) : std::string("M140 S0"));
}

// Values out of range are sent as the nearest limit: 400 goes out as S300, 0 as S10.
void PrintController::SetSpeedPercent(int percent) {
    SendNow("M220 S" + std::to_string(std::clamp(percent, MinSpeedPercent, MaxSpeedPercent)));
}

void PrintController::SetFlowPercent(int percent) {
    SendNow("M221 S" + std::to_string(std::clamp(percent, MinFlowPercent, MaxFlowPercent)));
}

void PrintController::MotorsOff() { SendNow("M84"); }

void PrintController::SetFan(int speed) { SendNow(speed != 0 ? "M106 S" + std::to_string(speed) : "M107"); }

void PrintController::SetPower(bool on) { SendNow(on ? "M80" : "M81"); }

void PrintController::RunExtruder() {
    // In this mode the extruder is a switch, M101 on and M103 off. extruderRunning records only
    // what was last sent from here.
    if (settings_.Use3DGcode) {
        SendNow(extruderRunning ? "M103" : "M101");
        extruderRunning = !extruderRunning;
        return;
    }
    SendNow("G1 F" + std::to_string(extruderSpeed));
    // Zeroing E first makes the next E value a length: by default E150, or E-150 in reverse.
    // Zeroing it again at the end lets the next call extrude the same length once more.
    SendNow("G92 E0");
    SendNow("G1 E" + std::string(extrudeForward ? "" : "-") + std::to_string(extrudeLength));
    SendNow("G1 F1500.0");
    SendNow("G92 E0");
}

bool PrintController::IsAxis(const std::string& axis) const { return axis == "X" || axis == "Y" || axis == "Z"; }

// "ALL" leaves homing to the firmware's G28. A single axis is homed here in two passes, a fast one
// to find the end stop and a slow one whose zero is the one that remains.
void PrintController::Home(const std::string& axis) {
    if (serial_.IsPrinting()) {
        Alert("Can't go home while printing");
        return;
    }
    if (axis == "ALL") {
        SendNow("G28");
        return;
    }
    if (!IsAxis(axis)) {
        Alert("Home called with unknown axis");
        return;
    }
    std::string fastest = FormatNumber(axis == "Z" ? settings_.MaxPrintSpeedZ : settings_.MaxPrintSpeedXY);
    std::string slowest = FormatNumber(axis == "Z" ? settings_.MinPrintSpeedZ : settings_.MinPrintSpeedXY);
    SendNow("G1 F" + fastest);
    // The target lies far beyond the expected travel, so the end stop is what halts the axis. G92
    // then names that spot 0, which gives the 1 and -10 below their meaning.
    SendNow("G1 " + axis + "-250 F" + fastest);
    SendNow("G92 " + axis + "0");
    SendNow("G1 " + axis + "1 F" + fastest);  // back off the end stop
    SendNow("G1 F" + slowest);
    SendNow("G1 " + axis + "-10 F" + slowest);
    SendNow("G92 " + axis + "0");
}

// The distance is relative only between G91 and G90. G90 must close the sequence, because Goto and
// Home send positions that count on absolute mode.
void PrintController::Move(const std::string& axis, float distance) {
    if (serial_.IsPrinting()) {
        Alert("Can't move manually while printing");
        return;
    }
    if (!IsAxis(axis)) {
        Alert("Move called with unknown axis");
        return;
    }
    std::string speed = FormatNumber(axis == "Z" ? settings_.MaxPrintSpeedZ : settings_.MaxPrintSpeedXY);
    SendNow("G91");
    SendNow("G1 F" + speed);
    SendNow("G1 " + axis + FormatNumber(distance) + " F" + speed);
    SendNow("G90");
}

void PrintController::Goto(const std::string& axis, float position) {
    if (serial_.IsPrinting()) {
        Alert("Can't move manually while printing");
        return;
    }
    if (!IsAxis(axis)) {
        Alert("Goto called with unknown axis");
        return;
    }
    std::string speed = FormatNumber(settings_.MaxPrintSpeedXY);
    SendNow("G1 F" + speed);
    SendNow("G1 " + axis + FormatNumber(position) + " F" + speed);
}

void PrintController::SendNow(const std::string& text) { serial_.SendNow(text); }

void PrintController::SendCustomButton(int number) {
    // Buttons count from 1, entries from 0. The stored list may be shorter than CustomButtonCount:
    // with 3 texts, button 3 sends entry 2 and button 4 does nothing.
    if (number < 1 || number > static_cast<int>(settings_.CustomButtonTexts.size())) return;
    SendNow(settings_.CustomButtonTexts[static_cast<size_t>(number - 1)]);
}

void PrintController::TestCustomButton() {
    if (buttons_) SendNow(buttons_->ButtonEditorText());
}

void PrintController::SaveCustomButton() {
    if (!buttons_) return;
    int index = buttons_->ButtonToEdit() - 1;
    if (index < 0 || index >= CustomButtonCount) return;
    // Settings may hold fewer entries than there are buttons, so both lists are brought to full
    // length before they are indexed here and in the loop.
    settings_.CustomButtonTexts.resize(CustomButtonCount);
    settings_.CustomButtonLabels.resize(CustomButtonCount);
    settings_.CustomButtonTexts[static_cast<size_t>(index)] = buttons_->ButtonEditorText();
    settings_.CustomButtonLabels[static_cast<size_t>(index)] = buttons_->ButtonLabelText();
    for (int k = 0; k < CustomButtonCount; ++k)
        buttons_->SetCustomButtonLabel(k + 1, settings_.CustomButtonLabels[static_cast<size_t>(k)]);
}

// Takes an index from 0, unlike SendCustomButton. An entry the settings lack is shown as empty
// text, and the settings are not changed.
void PrintController::LoadCustomButton(int index) {
    if (!buttons_ || index < 0 || index >= CustomButtonCount) return;
    auto entry = [index](const std::vector<std::string>& texts) {
        return static_cast<size_t>(index) < texts.size() ? texts[static_cast<size_t>(index)] : std::string();
    };
    buttons_->SetButtonEditorText(entry(settings_.CustomButtonTexts));
    buttons_->SetButtonLabelText(entry(settings_.CustomButtonLabels));
    buttons_->LetEventsRun();
}

void PrintController::TemperaturePoll() {
    // Returning without arming a timer is what ends the chain.
    if (!settings_.TempReadingEnabled) return;
    // Nobody to ask: the tick only keeps the chain.  While connecting the
    // question goes out, as a firmware without a greeting answers only it.
    if (serial_.IsConnected() || serial_.IsConnecting()) SendNow("M105");
    double interval = buttons_ ? settings_.TempUpdateSpeed : NoWindowPollSeconds;
    // A settings file may hold 0 or garbage: never poll faster than the slider allows.
    if (!(interval >= MinPollSeconds)) interval = MinPollSeconds;
    ArmTemperaturePoll(interval);
}

// Switching off cancels no timer; a tick already waiting finds the flag cleared and arms no other.
void PrintController::SetTempReading(bool on) {
    settings_.TempReadingEnabled = on;
    if (on) ArmTemperaturePoll(PollStartSeconds);
}

void PrintController::ArmTemperaturePoll(double seconds) {
    if (timers_) timers_->After(seconds, PollWhileAlive());
}

// The tick holds only a weak pointer, so it doesn't keep alive_ from expiring; once the controller
// is gone, lock returns null and the tick does nothing.
std::function<void()> PrintController::PollWhileAlive() {
    std::weak_ptr<PrintController*> alive = alive_;
    return [alive] {
        if (auto self = alive.lock()) (*self)->TemperaturePoll();
    };
}

// Entry i of the presence list stands for port i + 1. Gaps are allowed: with only the first and
// fourth present, items 1 and 4 are enabled and 4 is returned, which is not a count.
int PrintController::ListSerialPorts() {
    std::vector<bool> presence = SerialPortPresence(serialDeviceRoot);
    int highest = 0;
    for (size_t i = 0; i < presence.size(); ++i) {
        int number = static_cast<int>(i) + 1;
        if (buttons_) buttons_->SetPortItemActive(number, presence[i]);
        if (presence[i]) highest = number;
    }
    return highest;
}

void PrintController::Alert(const std::string& text) {
    if (alerts_) alerts_->Alert(text);
}

// The bar must not go on saying what the work before ended with ("Done").
void PrintController::RefuseStart(const std::string& why) {
    Alert(why);
    if (!view_) return;
    view_->SetProgressLabel("Not printing");
    view_->SetProgressValue(0);
}

void PrintController::SetPrintButton(const std::string& label, bool pressed, bool active) {
    if (buttons_) buttons_->SetPrintButton({label, pressed, active});
}

void PrintController::SetPauseButton(const std::string& label, bool pressed, bool active) {
    if (buttons_) buttons_->SetPauseButton({label, pressed, active});
}
