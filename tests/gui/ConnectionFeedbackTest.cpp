// What connecting tells the user on the page where the toggle was pressed,
// and the temperature poll, which asks only a printer that is there.
#include "PrinterWindowFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Box.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Multi_Browser.H>

#include <string>

#include "XTestInput.h"
#include "support/firmware/FirmwareSimulator.h"

namespace {

class ConnectionFeedbackTest : public PrinterWindowFixture {
protected:

    std::string Status() const {
        const char* label = window->SimpleConnectionStatus->label();
        return label ? label : "";
    }

    int LoggedPolls() const {
        int polls = 0;
        for (int i = 1; i <= window->CommunicationLog->size(); ++i)
            polls += std::string(window->CommunicationLog->text(i)).find("M105") != std::string::npos;
        return polls;
    }
};

// The "Simple" page is the one shown at start; the user clicks its toggle.
TEST_F(ConnectionFeedbackTest, SimplePageSaysWhyThePrinterIsNotConnected) {
    ASSERT_TRUE(XTestInput::Available());
    FirmwareSimulator::Options silent;
    silent.mute = true;
    FirmwareSimulator mute(silent);
    struct Case {
        std::string port;
        std::string reason;
        bool waits;  // the port opens, and the page says so until the time is up
    };
    const Case cases[] = {
        {dir.file("no-such-port"), "No such file or directory", false},
        {mute.SlavePath(), "no answer within 5 s", true},
    };
    Show();
    ASSERT_TRUE(window->SimpleConnectionStatus->visible_r());
    for (const Case& c : cases) {
        controller->process.m_sPortName = c.port;
        XTestInput::Click(window->SimpleConnectButton);
        if (c.waits) {
            EXPECT_TRUE(RunUntil([&] { return Status().find("Connecting to " + c.port) == 0; }, 2000)) << Status();
        }
        EXPECT_TRUE(RunUntil(
            [&] {
                return Status().find("Not connected: ") == 0 && Status().find(c.port) != std::string::npos &&
                       window->SimpleConnectButton->value() == 0;
            },
            c.waits ? 8000 : 2000))
            << Status();
        EXPECT_NE(Status().find(c.reason), std::string::npos) << Status();
    }
}

TEST_F(ConnectionFeedbackTest, SimplePageSaysWhenThePrinterAnswers) {
    FirmwareSimulator firmware;
    controller->process.m_sPortName = firmware.SlavePath();
    Show();
    window->SimpleConnectButton->value(1);
    window->SimpleConnectButton->do_callback();
    EXPECT_TRUE(RunUntil([&] { return Status() == "Connected to " + firmware.SlavePath(); }, 5000)) << Status();
    EXPECT_EQ(window->SimpleConnectButton->value(), 1);
    controller->ConnectToPrinter(false);
    EXPECT_EQ(Status(), "Not connected");
}

// Several poll periods pass with nobody to ask, then a printer connects.
TEST_F(ConnectionFeedbackTest, TemperaturePollAsksOnlyAConnectedPrinter) {
    controller->process.TempUpdateSpeed = 0.1f;
    Show();
    window->TempReadingButton->value(1);
    window->TempReadingButton->do_callback();
    RunUntil([] { return false; }, 1800);  // the first tick after 1 s, then every 0.1 s
    EXPECT_EQ(LoggedPolls(), 0);

    FirmwareSimulator firmware;
    controller->process.m_sPortName = firmware.SlavePath();
    window->SimpleConnectButton->value(1);
    window->SimpleConnectButton->do_callback();
    ASSERT_TRUE(RunUntil([&] { return controller->serial.IsConnected(); }, 5000));
    EXPECT_TRUE(RunUntil([&] { return LoggedPolls() >= 3; }, 3000)) << LoggedPolls();
    controller->ConnectToPrinter(false);
    RunUntil([] { return false; }, 300);
    int afterDisconnect = LoggedPolls();
    RunUntil([] { return false; }, 500);
    EXPECT_EQ(LoggedPolls(), afterDisconnect);
}

}  // namespace
