// The print controller goes while the connection still calls into it: the
// serial thread ending a job, a timer of the temperature poll.  Under
// ThreadSanitizer a call into the gone controller shows as a race with its
// destruction; in any build the recorders below see the late call.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "printer/PrintControllerFixture.h"

namespace {

using namespace controller_fixture;
using Clock = std::chrono::steady_clock;

// Print buttons whose release of "Print", which FinishPrint makes on the
// serial thread, takes a while; they count the calls made after the
// controller is gone.
class SlowFinishButtons : public RecordingButtons {
public:
    void SetPrintButton(const ToggleState& state) override {
        CountLateCall();
        if (state.label == "Print" && !state.pressed) {
            finishing = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        RecordingButtons::SetPrintButton(state);
    }
    void SetPauseButton(const ToggleState& state) override {
        CountLateCall();
        RecordingButtons::SetPauseButton(state);
    }

    std::atomic<bool> finishing{false};
    std::atomic<bool> controllerGone{false};
    std::atomic<int> lateCalls{0};

private:
    void CountLateCall() {
        if (controllerGone) ++lateCalls;
    }
};

template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A second controller on the fixture's connection, which takes over its
// callbacks and which the test lets go.
class ControllerTeardownTest : public PrintControllerFixture {
protected:
    ControllerTeardownTest()
        : going(std::make_unique<PrintController>(serial, settings, &text, nullptr, &slowButtons, &view, nullptr)) {}

    SlowFinishButtons slowButtons;
    std::unique_ptr<PrintController> going;
};

TEST_F(ControllerTeardownTest, WaitsForTheEndOfAJobOnTheSerialThread) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    text.Append("G28\nG1 X1\n");
    going->StartPrint();
    ASSERT_TRUE(WaitFor([&] { return slowButtons.finishing.load(); }, 10000));
    going.reset();
    slowButtons.controllerGone = true;
    // A FinishPrint still under way would release "Pause" by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(slowButtons.lateCalls, 0);
}

TEST_F(ControllerTeardownTest, TemperaturePollOfAConnectDoesNotOutliveIt) {
    settings.TempReadingEnabled = true;
    ASSERT_NO_FATAL_FAILURE(Connect());
    going.reset();
    serialTimers.RunDue(Clock::now() + std::chrono::seconds(2));
    serial.SendNow("M400");
    ASSERT_TRUE(firmware.WaitForManualCommand("M400", 0, 5000));
    for (const std::string& command : firmware.ManualCommands()) EXPECT_NE(command, "M105");
}

}  // namespace
