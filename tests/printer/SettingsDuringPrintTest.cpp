#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "printer/PrintControllerFixture.h"
#include "support/TempDir.h"

namespace {

using namespace controller_fixture;

// Counts the log lines that reach it and keeps the line limit of the last one.
class LineLimitView : public PrinterView {
public:
    void AddLogLine(const std::string&, bool, int linesKept) override {
        std::lock_guard<std::mutex> lock(mutex_);
        ++calls_;
        linesKept_ = linesKept;
    }
    void AddEchoLine(const std::string&) override { Count(); }
    void ClearLog() override { Count(); }
    void SetConnectButtons(bool) override { Count(); }
    void SetCurrentTemp(const std::string&) override { Count(); }
    float SpeedMultiplier() override {
        Count();
        return 1.0f;
    }
    void SetProgressMaximum(double) override { Count(); }
    void SetProgressValue(double) override { Count(); }
    void SetProgressLabel(const std::string&) override { Count(); }
    void PrintFinished() override { Count(); }
    void PrintStopped(const std::string&) override { Count(); }

    int Calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    int LinesKept() {
        std::lock_guard<std::mutex> lock(mutex_);
        return linesKept_;
    }

private:
    void Count() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++calls_;
    }
    std::mutex mutex_;
    int calls_ = 0;
    int linesKept_ = -1;
};

// Waits up to five seconds for the condition.
template <typename Condition>
bool Eventually(Condition condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Each command takes a few milliseconds, so that the job outlasts the
// settings changes and the detach however loaded the machine is.
class SettingsDuringPrintTest : public PrintControllerFixture {
protected:
    SettingsDuringPrintTest() : PrintControllerFixture(SlowFirmware()) {}

    static FirmwareSimulator::Options SlowFirmware() {
        FirmwareSimulator::Options options = GreetingFirmware();
        options.commandMs = 2;
        return options;
    }
};

// The user moves the log length slider and toggles file logging while a job
// prints, then closes the window: the serial thread must see neither the
// settings record nor the view change under it (ThreadSanitizer checks).
// The job takes at least 1500 × 2 ms.
TEST_F(SettingsDuringPrintTest, LogSettingsChangeAndViewDetachesWhileAJobPrints) {
    TempDir dir;
    serial.SetLogFileName(dir.file("communication.log"));
    LineLimitView window;
    serial.SetView(&window);
    ASSERT_NO_FATAL_FAILURE(Connect());
    std::string job;
    for (int i = 0; i < 1500; ++i) job += "G1 X" + std::to_string(i % 100) + "\n";
    text.Append(job);
    controller.StartPrint();

    int kept = 10;
    for (; kept < 40; ++kept) {
        settings.LogLinesKept = kept;
        settings.FileLogginEnabled = kept % 2 == 0;
        serial.LogSettingsChanged();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    --kept;
    // A new log length applies to the lines of the running job.
    EXPECT_TRUE(Eventually([&] { return window.LinesKept() == kept; })) << window.LinesKept();
    EXPECT_EQ(finished.Count(), 0) << "the job ended before the window closed";

    serial.SetView(nullptr);
    int callsAtDetach = window.Calls();
    ASSERT_TRUE(finished.WaitFor(1, 60000));
    EXPECT_EQ(window.Calls(), callsAtDetach) << "the view was used after it was detached";
}

}  // namespace
