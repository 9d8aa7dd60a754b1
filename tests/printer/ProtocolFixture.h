#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ViewRecorder.h"
#include "ports/Timers.h"
#include "printer/RepRapSerial.h"
#include "settings/ProcessController.h"
#include "support/firmware/FirmwareSimulator.h"

// A RepRapSerial wired to a recording view, hand-run timers and a settings
// record with file logging off.  Members are declared so that the
// connection goes first.
class ProtocolFixture : public testing::Test {
protected:
    ProtocolFixture() {
        settings.FileLogginEnabled = false;
        serial = std::make_unique<RepRapSerial>();
        serial->SetView(&view);
        serial->SetTimers(&timers);
        serial->SetSettings(&settings);
        serial->SetFinishPrint([this] { ++finishPrintCalls; });
    }

    // Opens the firmware's device and waits for its first answer; a firmware
    // without a greeting is asked for its temperature.
    void ConnectTo(FirmwareSimulator& firmware) {
        serial->Connect(firmware.SlavePath(), 115200);
        serial->SendNow("M105");
        ASSERT_TRUE(serial->WaitForConnection(5000));
        ASSERT_TRUE(serial->IsConnected());
        ASSERT_TRUE(WaitUntil([&] { return serial->Unacknowledged() == 0; }));
    }

    // Opens a firmware that answers nothing and marks the connection as a
    // greeting would: every reply is then the test's own.
    // The firmware's line counter is reset, as before every job, so that it
    // takes line 0 next.
    void ConnectToMute(FirmwareSimulator& firmware) {
        serial->Connect(firmware.SlavePath(), 115200);
        Reply("start\n");
        ASSERT_TRUE(serial->IsConnected());
        serial->SendNumbered("M110", -1);
        Reply("ok\n");
        ASSERT_TRUE(WaitForWireLines(firmware, 1));
        ASSERT_EQ(serial->Unacknowledged(), 0);
    }

    void Reply(const std::string& bytes) { serial->HandleReceived(bytes.data(), bytes.size()); }

    template <typename Predicate>
    static bool WaitUntil(Predicate predicate, int timeoutMs = 5000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!predicate()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Every line the firmware's device received, whether the firmware took
    // it, rejected it or threw it away.
    static std::vector<std::string> WireLines(const FirmwareSimulator& firmware) {
        std::vector<std::string> lines;
        std::string bytes = firmware.ReceivedBytes();
        std::string::size_type at = 0;
        for (;;) {
            std::string::size_type end = bytes.find('\n', at);
            if (end == std::string::npos) return lines;
            std::string line = bytes.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            at = end + 1;
        }
    }

    // Line numbers of the numbered job lines on the wire (resets left out).
    static std::vector<int> SentNumbers(const FirmwareSimulator& firmware) {
        std::vector<int> numbers;
        for (const std::string& line : WireLines(firmware))
            if (!line.empty() && line[0] == 'N' && line.find("M110") == std::string::npos)
                numbers.push_back(std::stoi(line.substr(1)));
        return numbers;
    }

    static bool WaitForWireLines(const FirmwareSimulator& firmware, std::size_t count) {
        return WaitUntil([&] { return WireLines(firmware).size() >= count; });
    }

    static FirmwareSimulator::Options Mute() {
        FirmwareSimulator::Options options;
        options.mute = true;
        return options;
    }

    ViewRecorder view;
    TimerQueue timers;
    ProcessController settings;
    std::atomic<int> finishPrintCalls{0};  // counted on a background thread
    std::unique_ptr<RepRapSerial> serial;
};
