#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "printer/JobStore.h"
#include "printer/PrintClock.h"

class Alerts;
class GCodeText;
class PrintButtons;
class PrinterView;
class ProcessController;
class RepRapSerial;
class Timers;

// The printer operations of the controller: connecting, starting, pausing,
// continuing and restarting a print of the G-code text, and manual control
// (heater, fan, power, extruder, homing, jogging, typed G-code, the twenty
// custom buttons), the temperature poll and the port listing.  Both front
// ends use it; the window's controller forwards its operations here.
//
// Every port pointer may be null.  A null buttons port means no window: the
// temperature poll then re-arms after NoWindowPollSeconds.  FinishPrint is
// called from the connection's threads; destruction waits until no such call
// is under way, and no timer or connection calls it afterwards.
class PrintController {
public:
    static constexpr double NoWindowPollSeconds = 10.0;
    static constexpr double PollStartSeconds = 1.0;
    static constexpr double MinPollSeconds = 0.1;
    static constexpr int ConnectWaitMs = 5000;
    static constexpr int CustomButtonCount = 20;
    // The firmware's feed rate (M220) and flow (M221) percentages are kept in these ranges.
    static constexpr int MinSpeedPercent = 10, MaxSpeedPercent = 300;
    static constexpr int MinFlowPercent = 50, MaxFlowPercent = 150;

    PrintController(RepRapSerial& serial, ProcessController& settings, GCodeText* gcodeText, Alerts* alerts,
                    PrintButtons* buttons, PrinterView* view, Timers* timers);
    ~PrintController();
    PrintController(const PrintController&) = delete;
    PrintController& operator=(const PrintController&) = delete;

    // Extruder state of manual control.
    bool extrudeForward = true;  // the opposite of the "Reverse" toggle
    int extruderSpeed = 3000;    // mm/min
    int extrudeLength = 150;     // mm
    bool extruderRunning = false;

    // Where ListSerialPorts finds /dev and /sys (tests use a fake tree); empty = the system's.
    std::string serialDeviceRoot;
    // Where StartPrint writes its copy of the G-code text; empty = TemporaryFolder().
    std::string temporaryFolder;

    // Called at the end of every FinishPrint (on the thread that ends the job).
    std::function<void()> onPrintFinished;

    void ConnectToPrinter(bool on);
    void StartPrint();
    // A print of a job made elsewhere (a file the command line prints),
    // checked already.
    void StartPrint(JobStore job);
    void Print();
    void Restart();
    void Pause();
    void Continue();
    void FinishPrint();
    // How far the job of the last print start is, and its times; none
    // before the first.  Callable from any thread.
    std::optional<PrintTimes> Times();

    void SwitchHeat(bool on, float targetTemperature);
    void SwitchBedHeat(bool on, float targetTemperature);
    void SetSpeedPercent(int percent);
    void SetFlowPercent(int percent);
    void MotorsOff();
    void SetFan(int speed);
    void SetPower(bool on);
    void RunExtruder();
    void Home(const std::string& axis);
    void Move(const std::string& axis, float distance);
    void Goto(const std::string& axis, float position);
    void SendNow(const std::string& text);

    void SendCustomButton(int number);
    void TestCustomButton();
    void SaveCustomButton();
    void LoadCustomButton(int index);

    // One tick of the temperature poll: while TempReadingEnabled, "M105"
    // (unless no printer is connected or connecting) and the next tick after
    // TempUpdateSpeed seconds.
    void TemperaturePoll();
    // The temperature "Enable" toggle: sets TempReadingEnabled; switched on,
    // it starts one more poll chain with a first tick after 1 second.
    void SetTempReading(bool on);

    // Enables items "COM1" to "COM9" of the port menus as the ports exist;
    // returns the highest present, 0 when none.
    int ListSerialPorts();

    // The lines StartPrint queues from a G-code text: from the line holding
    // character position 2 on, every line that holds a command (not blank,
    // not only a comment or an N word), lines ending at a line feed, a
    // carriage return or a zero byte.
    static std::vector<std::string> JobLines(const std::string& text);
    // The same lines kept compactly, as the connection holds a job.
    static JobStore JobOf(const std::string& text);

private:
    void ConnectWithSettings();
    void StartJob(JobStore lines);
    void ArmTemperaturePoll(double seconds);
    // A tick of the poll that does nothing once this object is gone.
    std::function<void()> PollWhileAlive();
    void Alert(const std::string& text);
    // Alerts why a print cannot start, and the progress bar says it did not.
    void RefuseStart(const std::string& why);
    bool IsAxis(const std::string& axis) const;
    void SetPrintButton(const std::string& label, bool pressed, bool active);
    void SetPauseButton(const std::string& label, bool pressed, bool active);

    RepRapSerial& serial_;
    ProcessController& settings_;
    GCodeText* gcodeText_;
    Alerts* alerts_;
    PrintButtons* buttons_;
    PrinterView* view_;
    Timers* timers_;
    // Timers hold it weakly, so a tick after destruction does nothing.
    std::shared_ptr<PrintController*> alive_;
    PrintClock clock_;
};
