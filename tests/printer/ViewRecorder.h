/*
 * Records calls made through the PrinterView interface so that a test can check them afterwards or
 * wait for them. The recording overrides alter the public fields through Change, which holds the
 * mutex and then wakes the waiters, and the copy accessors go through Read under the same mutex.
 * WaitFor sleeps on the condition variable until its predicate holds or time runs out.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "ports/PrinterView.h"

// Keeps what the printer connection shows, safe to read from the test
// thread while the serial thread adds to it.
class ViewRecorder : public PrinterView {
private:
    // The inner block ends before the notify, so the lock is already free when a waiter wakes to
    // recheck its predicate. A field altered without the notify could leave a sleeping WaitFor
    // unaware of it until its timeout.
    template <typename F>
    void Change(F change) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            change();
        }
        changed_.notify_all();
    }
    // Plain auto returns a value, not a reference, so the copy is finished before the lock is
    // released.
    template <typename F>
    auto Read(F read) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return read();
    }


public:
    struct LogEntry {
        std::string line;
        bool isError;
        int linesKept;
    };

    // The answer SpeedMultiplier gives; 1 leaves feed rates unscaled.
    float multiplier = 1.0f;

    void AddLogLine(const std::string& line, bool isError, int linesKept) override {
        Change([&] { log.push_back({line, isError, linesKept}); });
    }
    void AddEchoLine(const std::string& line) override { Change([&] { echoes.push_back(line); }); }
    void ClearLog() override { Change([&] { log.clear(); }); }
    void SetConnectButtons(bool pressed) override {
        Change([&] { connectButtons.push_back(pressed); });
    }
    void SetCurrentTemp(const std::string& text) override { Change([&] { currentTemp = text; }); }
    void ShowTemperatures(const TemperatureReading& reading) override {
        Change([&] { temperatures.push_back(reading); });
    }
    float SpeedMultiplier() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return multiplier;
    }
    void SetProgressMaximum(double maximum) override { Change([&] { progressMaximum = maximum; }); }
    void SetProgressValue(double value) override { Change([&] { progressValue = value; }); }
    void SetProgressLabel(const std::string& label) override { Change([&] { progressLabel = label; }); }
    void PrintFinished() override { Change([&] { ++printsFinished; }); }
    void PrintStopped(const std::string& reason) override { Change([&] { stopReasons.push_back(reason); }); }

    // Copies taken under the lock.
    std::vector<LogEntry> Log() const { return Read([&] { return log; }); }
    std::vector<std::string> Echoes() const { return Read([&] { return echoes; }); }
    std::vector<bool> ConnectButtons() const { return Read([&] { return connectButtons; }); }
    std::string CurrentTemp() const { return Read([&] { return currentTemp; }); }
    std::vector<TemperatureReading> Temperatures() const { return Read([&] { return temperatures; }); }
    std::string ProgressLabel() const { return Read([&] { return progressLabel; }); }
    double ProgressValue() const { return Read([&] { return progressValue; }); }
    int PrintsFinished() const { return Read([&] { return printsFinished; }); }
    std::vector<std::string> StopReasons() const { return Read([&] { return stopReasons; }); }

    // Log lines whose text (after the "HH:MM:SS Send >>" stamp) begins with prefix.
    std::vector<LogEntry> LogStartingWith(const std::string& prefix) const {
        // Log() hands over a snapshot, so the matching runs without holding the lock. As it locks,
        // this method cannot be used in a WaitFor predicate.
        std::vector<LogEntry> found;
        for (const LogEntry& entry : Log())
            if (Text(entry.line).compare(0, prefix.size(), prefix) == 0) found.push_back(entry);
        return found;
    }

    // The text of a log line without its time stamp and kind.
    static std::string Text(const std::string& line) {
        // Only the first marker counts: "07:05:09 Send >>Sending:M105" gives "Sending:M105", and a
        // line without a marker comes back whole.
        std::string::size_type marker = line.find(">>");
        return marker == std::string::npos ? line : line.substr(marker + 2);
    }

    template <typename Predicate>
    bool WaitFor(int timeoutMs, Predicate predicate) const {
        // The predicate is checked before sleeping, after each wake-up and once more at the
        // timeout, with the lock held each time. False means it still did not hold when the time
        // was up.
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return predicate(*this); });
    }

    // Read these directly only inside a WaitFor predicate (the lock is held
    // there; the copy accessors would lock again); elsewhere use the copies.
    std::vector<LogEntry> log;
    std::vector<std::string> echoes;
    std::vector<bool> connectButtons;
    std::string currentTemp;
    std::vector<TemperatureReading> temperatures;
    std::string progressLabel;
    // Has no copy accessor, so a test reads it inside a WaitFor predicate.
    double progressMaximum = 0;
    double progressValue = 0;
    int printsFinished = 0;
    std::vector<std::string> stopReasons;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
};
