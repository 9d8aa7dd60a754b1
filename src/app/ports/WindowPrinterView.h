#pragma once

#include <functional>
#include <string>

#include "ports/PrinterView.h"

class MainWindow;

// The printer connection's side of the window: the three log lists, the
// connect toggles, "Current temp", the speed multiplier and the progress
// bar.  Every call may come from the serial thread: each takes the toolkit's
// global lock around its widget work and wakes the user-interface thread.
class WindowPrinterView : public PrinterView {
public:
    // stopped: what to do, on the user-interface thread, when a job stops.
    WindowPrinterView(MainWindow& window, std::function<void(const std::string&)> stopped)
        : window_(window), stopped_(std::move(stopped)) {}

    void AddLogLine(const std::string& line, bool isError, int linesKept) override;
    void AddEchoLine(const std::string& line) override;
    void ClearLog() override;
    void SetConnectButtons(bool pressed) override;
    void SetCurrentTemp(const std::string& text) override;
    float SpeedMultiplier() override;
    void SetProgressMaximum(double maximum) override;
    void SetProgressValue(double value) override;
    void SetProgressLabel(const std::string& label) override;
    void PrintFinished() override {}
    void PrintStopped(const std::string& reason) override;

private:
    MainWindow& window_;
    std::function<void(const std::string&)> stopped_;
    std::string progressLabel_;
};
