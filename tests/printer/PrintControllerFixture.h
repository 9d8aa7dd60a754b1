#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <utility>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ports/GCodeText.h"
#include "ports/PrintButtons.h"
#include "ports/PrinterView.h"
#include "ports/Timers.h"
#include "printer/PrintController.h"
#include "printer/RepRapSerial.h"
#include "settings/ProcessController.h"
#include "support/RecordingAlerts.h"
#include "support/firmware/FirmwareSimulator.h"

// Everything here lives in its own namespace: other printer tests have
// recorders of the same names, and one test program links them all.
namespace controller_fixture {

// The print controls, recorded.  Called from the connection's threads too.
class RecordingButtons : public PrintButtons {
public:
    void SetPrintButton(const ToggleState& state) override { Locked([&] { print = state; }); }
    void SetPauseButton(const ToggleState& state) override { Locked([&] { pause = state; }); }
    std::string ButtonEditorText() override { return editorText; }
    void SetButtonEditorText(const std::string& text) override { editorText = text; }
    std::string ButtonLabelText() override { return labelText; }
    void SetButtonLabelText(const std::string& text) override { labelText = text; }
    int ButtonToEdit() override { return buttonToEdit; }
    void SetCustomButtonLabel(int number, const std::string& label) override {
        buttonLabels.resize(20);
        if (number >= 1 && number <= 20) buttonLabels[number - 1] = label;
    }
    void SetPortItemActive(int number, bool active) override {
        portItems.resize(9);
        if (number >= 1 && number <= 9) portItems[number - 1] = active;
    }
    void LetEventsRun() override { ++eventRuns; }

    ToggleState Print() { return Get(print); }
    ToggleState Pause() { return Get(pause); }

    // Start-up state of the window.
    ToggleState print{"Print", false, true};
    ToggleState pause{"Pause", false, false};
    std::string editorText, labelText;
    int buttonToEdit = 1;
    std::vector<std::string> buttonLabels;
    std::vector<bool> portItems;
    int eventRuns = 0;

private:
    template <typename F>
    void Locked(F change) {
        std::lock_guard<std::mutex> lock(mutex_);
        change();
    }
    ToggleState Get(const ToggleState& state) {
        std::lock_guard<std::mutex> lock(mutex_);
        return state;
    }
    std::mutex mutex_;
};

// The printer view, recorded.  Called from the connection's threads.
class RecordingPrinterView : public PrinterView {
public:
    void AddLogLine(const std::string& line, bool, int) override { Locked([&] { log.push_back(line); }); }
    void AddEchoLine(const std::string&) override {}
    void ClearLog() override { Locked([&] { log.clear(); ++logClears; }); }
    void SetConnectButtons(bool) override {}
    void SetCurrentTemp(const std::string&) override {}
    float SpeedMultiplier() override { return 1.0f; }
    void SetProgressMaximum(double maximum) override { Locked([&] { progressMaximum = maximum; }); }
    void SetProgressValue(double value) override { Locked([&] { progressValue = value; }); }
    void SetProgressLabel(const std::string& label) override { Locked([&] { progressLabels.push_back(label); }); }
    void PrintFinished() override {}
    void PrintStopped(const std::string&) override {}

    std::vector<std::string> ProgressLabels() {
        std::lock_guard<std::mutex> lock(mutex_);
        return progressLabels;
    }
    double ProgressMaximum() {
        std::lock_guard<std::mutex> lock(mutex_);
        return progressMaximum;
    }
    int LogClears() {
        std::lock_guard<std::mutex> lock(mutex_);
        return logClears;
    }

private:
    template <typename F>
    void Locked(F change) {
        std::lock_guard<std::mutex> lock(mutex_);
        change();
    }
    std::mutex mutex_;
    std::vector<std::string> log;
    std::vector<std::string> progressLabels;
    double progressMaximum = -1, progressValue = -1;
    int logClears = 0;
};

// Timers that only keep what was armed; the test fires them one by one.
class RecordingTimers : public Timers {
public:
    void After(double seconds, std::function<void()> action) override {
        std::lock_guard<std::mutex> lock(mutex_);
        armed_.emplace_back(seconds, std::move(action));
    }
    // The delays of the timers armed and not yet fired, in arming order.
    std::vector<double> Delays() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<double> delays;
        for (const auto& timer : armed_) delays.push_back(timer.first);
        return delays;
    }
    // Fires the timer armed first; false when none is armed.
    bool FireFirst() {
        std::function<void()> action;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (armed_.empty()) return false;
            action = std::move(armed_.front().second);
            armed_.erase(armed_.begin());
        }
        action();
        return true;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<double, std::function<void()>>> armed_;
};

// Counts FinishPrint calls and lets a test wait for one.
class FinishSignal {
public:
    void Notify() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    bool WaitFor(int count, int timeoutMs) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return count_ >= count; });
    }
    int Count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// A controller wired to a connection and a firmware simulator.  The timers
// of the connection and of the controller are queues the test runs itself.
class PrintControllerFixture : public ::testing::Test {
protected:
    explicit PrintControllerFixture(FirmwareSimulator::Options options = GreetingFirmware())
        : firmware(options) {
        settings.FileLogginEnabled = false;
        settings.m_sPortName = firmware.SlavePath();
        settings.m_iSerialSpeed = 115200;
        serial.SetView(&view);
        serial.SetTimers(&serialTimers);
        serial.SetSettings(&settings);
        controller.onPrintFinished = [this] { finished.Notify(); };
    }

    static FirmwareSimulator::Options GreetingFirmware() {
        FirmwareSimulator::Options options;
        options.greeting = true;
        return options;
    }

    void Connect() {
        controller.ConnectToPrinter(true);
        ASSERT_TRUE(serial.WaitForConnection(5000));
        ASSERT_TRUE(serial.IsConnected());
    }

    // The manual commands that reached the firmware from the given index on,
    // up to a marker command sent last (not included): nothing sent before
    // the marker can still be on its way.
    std::vector<std::string> ManualCommandsSince(size_t first) {
        controller.SendNow("M400");
        EXPECT_TRUE(firmware.WaitForManualCommand("M400", first, 5000));
        std::vector<std::string> commands = firmware.ManualCommands();
        auto from = commands.begin() + static_cast<long>(std::min(first, commands.size()));
        return std::vector<std::string>(from, std::find(from, commands.end(), "M400"));
    }

    FirmwareSimulator firmware;
    ProcessController settings;
    StringGCodeText text;
    RecordingAlerts alerts;
    RecordingButtons buttons;
    RecordingPrinterView view;
    FinishSignal finished;
    TimerQueue serialTimers;
    RecordingTimers controllerTimers;
    RepRapSerial serial;
    PrintController controller{serial, settings, &text, &alerts, &buttons, &view, &controllerTimers};
};

}  // namespace controller_fixture
