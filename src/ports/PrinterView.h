#pragma once

#include <string>

#include "ports/TemperatureReading.h"

// What the printer connection shows in the window: the communication, error
// and echo logs, the two "Connect to printer" buttons, the "Current temp"
// display, the "Downstream speed multiplier" slider, the progress bar and the
// end of a print.
//
// Every call may come from the serial port's thread (or another background
// thread of the connection), so the window's implementation takes the
// toolkit's global lock around its widget work.  The connection never holds
// a lock of its own while it calls here, and it never makes the
// user-interface thread wait for a thread that is inside one of these calls.
// Without a window the connection holds no view and hands its log lines to
// the front end, which prints them on standard output.
class PrinterView {
public:
    virtual ~PrinterView() = default;

    // One finished log line, "HH:MM:SS Send >>text\n".  An error line also
    // goes to the error log and is highlighted.  Afterwards each of the
    // communication, error and echo lists keeps at most linesKept lines
    // (the oldest go first).
    virtual void AddLogLine(const std::string& line, bool isError, int linesKept) = 0;
    // One finished echo line, "HH:MM:SS Echo >>text\n", to the echo list only.
    virtual void AddEchoLine(const std::string& line) = 0;
    // Empties the communication log list (a print starts).
    virtual void ClearLog() = 0;

    // Both "Connect to printer" buttons shown pressed (true) or released.
    virtual void SetConnectButtons(bool pressed) = 0;
    // How connecting goes, in the user's words: "Connecting to P ...",
    // "Connected to P", or "Not connected" with the reason an attempt
    // failed.  Views without a place for it leave it.
    virtual void SetConnectionStatus(const std::string&) {}
    // The "Current temp" display.
    virtual void SetCurrentTemp(const std::string& text) = 0;
    // What a temperature report read as, after its SetCurrentTemp, when it
    // held any value (the graph, "Bed temp").  Views that show no more than
    // the text leave it.
    virtual void ShowTemperatures(const TemperatureReading&) {}
    // The "Downstream speed multiplier" value (0.01 to 25, 1 = unchanged).
    // Called for every numbered line: keep it cheap.
    virtual float SpeedMultiplier() = 0;

    // The progress bar ("Progress:").
    virtual void SetProgressMaximum(double maximum) = 0;
    virtual void SetProgressValue(double value) = 0;
    virtual void SetProgressLabel(const std::string& label) = 0;

    // The job has ended with "Print done".
    virtual void PrintFinished() = 0;
    // The job cannot go on (the printer stopped answering, keeps rejecting
    // a line, asks for lines that cannot exist or restarted); the reason is
    // also in the error log.
    virtual void PrintStopped(const std::string& reason) = 0;
};
