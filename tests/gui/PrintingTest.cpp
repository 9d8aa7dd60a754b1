// Printing from the window: the connection's threads reach the widgets under
// the toolkit's lock while the user-interface thread runs its loop.
#include "PrinterWindowFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Multi_Browser.H>

#include "support/firmware/FirmwareSimulator.h"

namespace {

using PrintingTest = PrinterWindowFixture;

// A firmware without a greeting answers only the temperature poll, a timer
// of the user-interface thread: Print must keep the loop running while it
// waits for the connection.
TEST_F(PrintingTest, PrintConnectsToAFirmwareWithoutGreetingAndSendsTheJob) {
    FirmwareSimulator firmware;
    controller->process.m_sPortName = firmware.SlavePath();
    Show();
    controller->AddText("; job\nG1 X1 F1500\nG1 X2\nG1 X3\nG1 X4\nG1 X5\n");
    controller->Print();
    EXPECT_TRUE(controller->serial.IsConnected());
    ASSERT_TRUE(RunUntil([&] { return !controller->serial.IsPrinting() && firmware.Accepted().size() >= 6; }, 10000))
        << "accepted " << firmware.Accepted().size();
    std::vector<AcceptedLine> accepted = firmware.Accepted();
    std::vector<std::string> job;
    for (const AcceptedLine& line : accepted)
        if (line.number >= 0) job.push_back(line.text);
    EXPECT_EQ(job, (std::vector<std::string>{"G1 X1 F1500", "G1 X2", "G1 X3", "G1 X4", "G1 X5"}));
    EXPECT_EQ(window->ConnectButton->value(), 1);
    EXPECT_EQ(window->SimpleConnectButton->value(), 1);
    // Every job line sent shows in the log (the temperature poll's answer
    // may come before or after them, and the counter reset that ends the job
    // after them when it went out in time).
    auto sentLines = [&] {
        std::vector<std::string> sent;
        for (int i = 1; i <= window->CommunicationLog->size(); ++i) {
            std::string entry = window->CommunicationLog->text(i);
            size_t at = entry.find("SendData:");
            if (at != std::string::npos && entry.find("M110", at) == std::string::npos)
                sent.push_back(entry.substr(at + 9));
        }
        return sent;
    };
    RunUntil([&] { return sentLines().size() >= 5; }, 2000);
    EXPECT_EQ(sentLines(), (std::vector<std::string>{"N0 G1 X1 F1500 *35", "N1 G1 X2 *67", "N2 G1 X3 *65",
                                                     "N3 G1 X4 *71", "N4 G1 X5 *65"}));
    EXPECT_TRUE(alerts.texts.empty());
    controller->ConnectToPrinter(false);
    RunUntil([&] { return window->ConnectButton->value() == 0; }, 2000);
    EXPECT_EQ(window->ConnectButton->value(), 0);
}

// A line the firmware's buffer cannot hold stops the job before its first
// line, with the line's number; the window stays ready to print.
TEST_F(PrintingTest, PrintRefusesALineTooLongForTheFirmware) {
    FirmwareSimulator firmware;
    controller->process.m_sPortName = firmware.SlavePath();
    Show();
    controller->AddText("; job\nG1 X1 F1500\nG1 X1 Y" + std::string(100, '1') + "\nG1 X2\n");
    controller->Print();
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0].rfind("In the G-code, line 3 is ", 0), 0u) << alerts.texts[0];
    EXPECT_NE(alerts.texts[0].find("(95 bytes with line number and checksum, setting m_iMaxLineLength 96)"),
              std::string::npos);
    RunUntil([] { return false; }, 300);
    for (const AcceptedLine& line : firmware.Accepted()) EXPECT_LT(line.number, 0) << line.text;
    EXPECT_FALSE(controller->serial.IsPrinting());
    controller->ConnectToPrinter(false);
}

}  // namespace
