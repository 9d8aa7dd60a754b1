#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "ports/PrinterView.h"
#include "printer/TemperatureHistory.h"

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
    // Under the "Simple" page's toggle.
    void SetConnectionStatus(const std::string& text) override;
    void SetCurrentTemp(const std::string& text) override;
    // Into the history the graph shows, and the bed's value into "Bed temp".
    // The graph is drawn with the "Print" page, which the controller's timer
    // redraws four times a second while it is shown.
    void ShowTemperatures(const TemperatureReading& reading) override;
    float SpeedMultiplier() override;
    void SetProgressMaximum(double maximum) override;
    void SetProgressValue(double value) override;
    void SetProgressLabel(const std::string& label) override;
    void PrintFinished() override {}
    void PrintStopped(const std::string& reason) override;

    // For the status line, read on the user-interface thread (which holds
    // the toolkit's lock): the newest value of each temperature, and the
    // printer's last news (an echo, an error line, a connection attempt or
    // its end; not the lines sent and answered).
    TemperatureReading NewestTemperatures() const { return newest_; }
    std::string LastMessage() const { return lastMessage_; }

    // When each reading came, for the history: seconds of the steady clock
    // since the view was made, unless another clock is set before the
    // printer connects.  It is read on the serial thread.
    void SetClock(std::function<double()> seconds) { clock_ = std::move(seconds); }

private:
    MainWindow& window_;
    std::function<void(const std::string&)> stopped_;
    std::string progressLabel_;
    TemperatureHistory history_;  // these three under the toolkit's lock
    TemperatureReading newest_;
    std::string lastMessage_;
    std::function<double()> clock_ = [start = std::chrono::steady_clock::now()] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
};
