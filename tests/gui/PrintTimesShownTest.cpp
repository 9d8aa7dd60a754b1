// How far a print is and its times, on the "Print" page and in the status
// line, while the window prints to the firmware simulator.
#include "PrinterWindowFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Group.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>

#include <regex>
#include <string>
#include <vector>

#include "support/firmware/FirmwareSimulator.h"

namespace {

class PrintTimesShownTest : public PrinterWindowFixture {
protected:
    std::string Job() const { return window->PrintJobOutput->value(); }
    std::string Status() const { return window->StatusLine->value(); }

    // A printer that takes each line at once and keeps to the time a G4 asks.
    static FirmwareSimulator::Options KeepsToItsWaits() {
        FirmwareSimulator::Options options;
        options.greeting = true;
        options.commandMs = 1;
        options.dwells = true;
        return options;
    }

    void ShowConnectedTo(FirmwareSimulator& firmware) {
        controller->process.m_sPortName = firmware.SlavePath();
        Show();
        controller->ConnectToPrinter(true);
        ASSERT_TRUE(RunUntil([&] { return Status().rfind("Connected to", 0) == 0; }, 5000)) << Status();
    }
};

int Seconds(const std::string& minutes, const std::string& seconds) {
    return std::stoi(minutes) * 60 + std::stoi(seconds);
}

// In the "Print" group, beside its title.
TEST_F(PrintTimesShownTest, StandsInThePrintGroup) {
    Fl_Group* group = window->PrintButton->parent();
    EXPECT_EQ(window->PrintJobOutput->parent(), group);
    EXPECT_STREQ(group->label(), "Print");
    EXPECT_LT(window->PrintJobOutput->y() + window->PrintJobOutput->h(), window->PrintButton->y());
    EXPECT_STREQ(window->PrintJobOutput->value(), "");
}

// Six waits of 0.1 s, then four of 0.6 s: three seconds, which the printer
// keeps to.  The time left is the estimate's: after the short waits the
// lines' pace would say 0.4 s are left, the estimate says 2.4 s.
TEST_F(PrintTimesShownTest, ShowLinesElapsedAndLeftThenTheWholeTime) {
    FirmwareSimulator firmware(KeepsToItsWaits());
    ASSERT_NO_FATAL_FAILURE(ShowConnectedTo(firmware));

    std::string job = "; waits\n";
    for (int i = 0; i < 6; ++i) job += "G4 P100\n";
    for (int i = 0; i < 4; ++i) job += "G4 P600\n";
    controller->AddText(job);
    controller->StartPrint();

    const std::regex printing("Printing line ([0-9]+) of 10 \\(([0-9]+) %\\), ([0-9]+):([0-9]{2}) elapsed, "
                              "([0-9]+):([0-9]{2}) left");
    std::vector<std::string> seen;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (seen.empty() || seen.back() != Job()) seen.push_back(Job());
            return Job().rfind("Print done", 0) == 0;
        },
        15000))
        << Job();
    ASSERT_GE(seen.size(), 4u);
    int printingTexts = 0, lastElapsed = 0;
    for (const std::string& text : seen) {
        SCOPED_TRACE(text);
        std::smatch part;
        if (!std::regex_match(text, part, printing)) continue;
        ++printingTexts;
        int done = std::stoi(part[1]);
        EXPECT_EQ(std::stoi(part[2]), done * 10);
        int elapsed = Seconds(part[3], part[4]), left = Seconds(part[5], part[6]);
        EXPECT_GE(elapsed, lastElapsed);
        lastElapsed = elapsed;
        // Together about the three seconds of the job, each shown in whole seconds.
        EXPECT_GE(elapsed + left, 1);
        EXPECT_LE(elapsed + left, 6);
        if (done <= 6) {
            EXPECT_GE(left, 1);
        }
    }
    EXPECT_GE(printingTexts, 3);
    EXPECT_GE(lastElapsed, 1);
    EXPECT_TRUE(std::regex_match(Job(), std::regex("Print done: 10 lines in 0:0[3-6]"))) << Job();
}

// The status line says what the page says, and a pause shows as such and
// holds the clock.
TEST_F(PrintTimesShownTest, TheStatusLineTellsTheSameAndAPause) {
    FirmwareSimulator firmware(KeepsToItsWaits());
    ASSERT_NO_FATAL_FAILURE(ShowConnectedTo(firmware));
    std::string job;
    for (int i = 0; i < 30; ++i) job += "G4 P100\n";
    controller->AddText(job);
    controller->StartPrint();

    ASSERT_TRUE(RunUntil([&] { return Job().find(" of 30 (") != std::string::npos && Job().find("0:01 elapsed") != std::string::npos; },
                         5000))
        << Job();
    EXPECT_NE(Status().find("  |  " + Job()), std::string::npos) << Status() << "\n" << Job();
    EXPECT_TRUE(std::regex_search(Status(), std::regex("Printing line [0-9]+ of 30 \\([0-9]+ %\\), 0:01 elapsed, "
                                                       "0:0[0-9] left")))
        << Status();

    controller->Pause();
    ASSERT_TRUE(RunUntil([&] { return Job().rfind("Paused at line ", 0) == 0; }, 2000)) << Job();
    // Once the lines sent before the pause are done, the text stands still.
    for (int i = 0; i < 100; ++i) Fl::wait(0.01);
    std::string paused = Job();
    for (int i = 0; i < 150; ++i) Fl::wait(0.01);
    EXPECT_EQ(Job(), paused);
    EXPECT_NE(Status().find("  |  " + paused), std::string::npos) << Status();

    controller->Continue();
    ASSERT_TRUE(RunUntil([&] { return Job().rfind("Print done: 30 lines in ", 0) == 0; }, 10000)) << Job();
    EXPECT_EQ(Status().find("Printing line"), std::string::npos) << Status();
    EXPECT_EQ(Status().find("Paused at"), std::string::npos) << Status();
}

}  // namespace
