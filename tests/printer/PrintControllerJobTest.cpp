/*
 * These tests run the print controller against a simulated firmware and compare what the firmware
 * receives with what the buttons, view and alerts show. Most job tests connect first, append
 * G-code to the text and start the print, then wait on the finish counter or the count of accepted
 * lines, because sending goes on while the test runs. A table checks apart from any connection how
 * a text is split into job lines. The temperature tests use recorded timers that are fired by
 * hand, so intervals are checked without waiting for them.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "printer/PrintControllerFixture.h"
#include "support/TempDir.h"

namespace {

using namespace controller_fixture;

using Strings = std::vector<std::string>;

// One text and the job lines expected from it. The name becomes part of the test's name, so it
// must be unique and hold only letters and digits.
struct WalkCase {
    const char* name;
    // A std::string and not a character pointer, because one case has a zero byte inside the text.
    std::string text;
    Strings lines;
};

class JobLinesTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(JobLinesTest, QueuesTheseLines) { EXPECT_EQ(PrintController::JobLines(GetParam().text), GetParam().lines); }

// Length matters only at the start of the text: "G1" alone gives no line and a first line "a" is
// dropped, but "G1" after two line feeds is kept. A line that holds only a number, such as "N5",
// has no command and is dropped as well. The zero byte case passes its length, 18, since a string
// built from the bare literal would end at "G1 X12" and never test what follows.
INSTANTIATE_TEST_SUITE_P(
    Walk, JobLinesTest,
    ::testing::Values(WalkCase{"Empty", "", {}},
                      WalkCase{"TwoCharacters", "G1", {}},
                      WalkCase{"ThreeCharacters", "G28", {"G28"}},
                      WalkCase{"ShortFirstLineSkipped", "a\nG28", {"G28"}},
                      WalkCase{"TwoCharacterFirstLineKept", "ab\nG28", {"ab", "G28"}},
                      // A line with no command is not sent: the firmware would take "N7  *121" for an
                      // unknown command.
                      WalkCase{"CommentsAndEmptyLinesSkipped", ";c\nG1 X1\n\nG1 X2\n", {"G1 X1", "G1 X2"}},
                      WalkCase{"CommentAfterBlanksSkipped", "G28\n;note\n  ;indented\nG1 ;move\n  \t\nN5\n",
                               {"G28", "G1 ;move"}},
                      WalkCase{"TrailingEmptyLine", "G28\n\n", {"G28"}},
                      WalkCase{"LeadingLineFeeds", "\n\nG1", {"G1"}},
                      WalkCase{"CarriageReturnLineFeedEndsALine", "G28\r\nG1\r\n", {"G28", "G1"}},
                      WalkCase{"CarriageReturnAloneEndsALine", "G28\rG1 X1\rG1 X2", {"G28", "G1 X1", "G1 X2"}},
                      WalkCase{"ZeroByteEndsALine", std::string("G28\nG1 X12\0G1 Z5\n", 18), {"G28", "G1 X12", "G1 Z5"}},
                      WalkCase{"AllComments", ";a\n;b\n;c", {}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

using PrintControllerJobTest = PrintControllerFixture;

// The text holds a valid job, so the missing connection is the one reason to refuse. The log must
// not be cleared either, which a started job does once.
TEST_F(PrintControllerJobTest, StartPrintRefusedWithoutConnectionChangesNothing) {
    text.Append("G28\nG1 X1\n");
    controller.StartPrint();
    EXPECT_EQ(alerts.texts, Strings{"Not connected to printer.\nCannot start printing"});
    EXPECT_EQ(buttons.Print(), (ToggleState{"Print", false, true}));
    EXPECT_EQ(buttons.Pause(), (ToggleState{"Pause", false, false}));
    EXPECT_FALSE(serial.IsPrinting());
    EXPECT_EQ(view.LogClears(), 0);
}

TEST_F(PrintControllerJobTest, JobArrivesNumberedInOrderAndFinishes) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Seven lines of text make four commands. The last has no line feed and must still be sent,
    // and the comment after "G1 X20" does not reach the firmware.
    text.Append(";start\nG28\n;layer 1\nG1 X10 Y10\n\nG1 X20 ;edge\nM84");
    controller.StartPrint();
    ASSERT_TRUE(finished.WaitFor(1, 10000));

    // The firmware's counter is reset twice before the job and once after it.
    ASSERT_TRUE(firmware.WaitForAccepted(7, 5000));
    std::vector<AcceptedLine> accepted = firmware.Accepted();
    ASSERT_EQ(accepted.size(), 7u);
    // The resets are seen with number -1, which makes the next line number 0. Job lines can
    // therefore be told from resets by a number of 0 or more.
    const std::vector<std::pair<int, std::string>> expected = {
        {-1, "M110"}, {-1, "M110"}, {0, "G28"}, {1, "G1 X10 Y10"}, {2, "G1 X20"}, {3, "M84"}, {-1, "M110"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(accepted[i].number, expected[i].first) << i;
        EXPECT_EQ(accepted[i].text, expected[i].second) << i;
    }
    // The debug mask is the firmware's own until the user changes it.
    EXPECT_EQ(ManualCommandsSince(0), Strings{});
    // Progress counts the four commands that are sent, not the seven lines of the text.
    EXPECT_EQ(view.ProgressMaximum(), 4);
    EXPECT_EQ(view.ProgressLabels(), (Strings{"Printing", "Print done"}));
    EXPECT_EQ(view.LogClears(), 1);
    EXPECT_EQ(buttons.Print(), (ToggleState{"Print", false, true}));
    EXPECT_EQ(buttons.Pause(), (ToggleState{"Pause", false, false}));
    EXPECT_FALSE(serial.IsPrinting());
    // A finished job gives up its lines, while a paused one keeps them for Continue.
    EXPECT_EQ(serial.LineCount(), 0u);
}

// A mask the user chose goes out once per connection: at once when the
// printer is connected, else at the next job's start.
TEST_F(PrintControllerJobTest, DebugMaskTheUserChoseGoesOutOncePerConnection) {
    // The mask is kept although nothing can be sent yet, and the first job's start then sends it
    // as "M111 S3".
    serial.SetDebugMask(3);
    serial.SendDebugLevel();  // no connection yet: goes nowhere
    ASSERT_NO_FATAL_FAILURE(Connect());
    text.Append("G28\nG1 X1\n");
    controller.StartPrint();
    ASSERT_TRUE(finished.WaitFor(1, 10000));
    EXPECT_EQ(ManualCommandsSince(0), Strings{"M111 S3"});
    size_t before = firmware.ManualCommands().size();
    controller.StartPrint();
    // The finish counter runs on through the whole test, so the second job waits for 2 and the
    // third for 3.
    ASSERT_TRUE(finished.WaitFor(2, 10000));
    EXPECT_EQ(ManualCommandsSince(before), Strings{});

    before = firmware.ManualCommands().size();
    serial.SetDebugMask(5);
    serial.SendDebugLevel();
    controller.StartPrint();
    ASSERT_TRUE(finished.WaitFor(3, 10000));
    EXPECT_EQ(ManualCommandsSince(before), Strings{"M111 S5"});  // the toggle's, none at the start
}

TEST_F(PrintControllerJobTest, TextThatIsNoGCodeIsRefusedBeforeAnythingIsSent) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    size_t before = firmware.RawLines().size();
    ToggleState print = buttons.Print(), pause = buttons.Pause();
    text.Append("G28\n; fine\n\nG1 X1\x01\nG1 X2\n");
    controller.StartPrint();
    EXPECT_EQ(alerts.texts, Strings{"Line 4 of the G-code is not a command:\nG1 X1?\nCannot start printing"});
    EXPECT_FALSE(serial.IsPrinting());
    EXPECT_EQ(firmware.RawLines().size(), before);
    EXPECT_EQ(buttons.Print(), print);
    EXPECT_EQ(buttons.Pause(), pause);
}

// A job without lines gets no acknowledgement that could end it, so it has to finish by itself,
// with a progress maximum of 0.
TEST_F(PrintControllerJobTest, AllCommentTextFinishesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    text.Append(";only\n;comments\n");
    controller.StartPrint();
    ASSERT_TRUE(finished.WaitFor(1, 5000));
    EXPECT_EQ(view.ProgressMaximum(), 0);
    EXPECT_EQ(view.ProgressLabels(), (Strings{"Printing", "Print done"}));
    EXPECT_EQ(buttons.Print(), (ToggleState{"Print", false, true}));
}

TEST_F(PrintControllerJobTest, PrintWhilePrintingIsRefused) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The job is started on the connection directly, so the refusal must come from the
    // connection's state and not from anything the controller remembers.
    serial.StartJob(std::vector<std::string>{"G1 X1"});
    size_t before = firmware.RawLines().size();
    controller.Print();
    serial.Pause();
    EXPECT_EQ(alerts.texts, Strings{"Already printing.\nCannot start printing"});
    // The call matters here for the marker it sends: that is the one raw line the next check
    // allows on top of the earlier count.
    EXPECT_EQ(ManualCommandsSince(firmware.ManualCommands().size()), Strings{});
    EXPECT_EQ(firmware.RawLines().size(), before + 1);  // the marker only
}

TEST_F(PrintControllerJobTest, PrintConnectsFirst) {
    text.Append("G28\nG1 X1\n");
    controller.Print();
    EXPECT_TRUE(alerts.texts.empty());
    ASSERT_TRUE(finished.WaitFor(1, 10000));
    // Five lines are two resets, the two commands and the closing reset, which puts "G1 X1" at
    // index 3.
    ASSERT_TRUE(firmware.WaitForAccepted(5, 5000));
    EXPECT_EQ(firmware.Accepted()[3].text, "G1 X1");
}

TEST_F(PrintControllerJobTest, ConnectAndDisconnect) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    controller.ConnectToPrinter(false);
    EXPECT_FALSE(serial.IsConnected());
    // The connection counts as closed at once, but the firmware reads M81 in its own time, so this
    // is waited for.
    EXPECT_TRUE(firmware.WaitForManualCommand("M81", 0, 5000));
}

// Buttons through a job: the firmware stays silent, so the job cannot end
// while the test looks.
TEST_F(PrintControllerJobTest, PrintButtonsFollowTheJob) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    firmware.SetMute(true);
    text.Append("G28\nG1 X1\nG1 X2\nG1 X3\nG1 X4\nG1 X5\n");

    controller.StartPrint();
    EXPECT_EQ(buttons.Print(), (ToggleState{"Print", true, false}));
    EXPECT_EQ(buttons.Pause(), (ToggleState{"Pause", false, true}));
    EXPECT_TRUE(serial.IsPrinting());

    controller.Pause();
    EXPECT_EQ(buttons.Print(), (ToggleState{"Restart", false, true}));
    EXPECT_EQ(buttons.Pause(), (ToggleState{"Continue", true, true}));
    EXPECT_FALSE(serial.IsPrinting());
    EXPECT_EQ(serial.LineCount(), 6u);  // a paused job keeps its lines

    controller.Continue();
    EXPECT_EQ(buttons.Print(), (ToggleState{"Print", true, false}));
    EXPECT_EQ(buttons.Pause(), (ToggleState{"Pause", false, true}));
    EXPECT_TRUE(serial.IsPrinting());

    // Called directly, since the muted firmware acknowledges nothing that could bring the job to
    // its end. The lines are dropped and the next line goes back to 0.
    controller.FinishPrint();
    EXPECT_EQ(buttons.Print(), (ToggleState{"Print", false, true}));
    EXPECT_EQ(buttons.Pause(), (ToggleState{"Pause", false, false}));
    EXPECT_FALSE(serial.IsPrinting());
    EXPECT_EQ(serial.LineCount(), 0u);
    EXPECT_EQ(serial.NextLine(), 0);
}

// Without a job the buttons must not change to "Restart" and "Continue", which would offer to
// resume something that does not exist.
TEST_F(PrintControllerJobTest, PauseWhenIdleChangesNothing) {
    controller.Pause();
    EXPECT_EQ(buttons.Print(), (ToggleState{"Print", false, true}));
    EXPECT_EQ(buttons.Pause(), (ToggleState{"Pause", false, false}));
}

// The firmware's options are fixed at construction, so a paced link needs a fixture of its own. At
// 115200 baud a numbered line of about 28 bytes takes some 2.4 ms, so 600 lines last about 1.5 s,
// long enough to pause in the middle.
class PacedJobTest : public PrintControllerFixture {
protected:
    PacedJobTest() : PrintControllerFixture(Paced()) {}
    // Static because it is called for the base class's argument, before the object's base exists.
    static FirmwareSimulator::Options Paced() {
        FirmwareSimulator::Options options = GreetingFirmware();
        options.baud = 115200;
        return options;
    }
};

// Pausing with lines in flight: their acknowledgements send nothing more;
// Continue resumes, and the whole job arrives once, in order.
TEST_F(PacedJobTest, PauseAndContinueMidJob) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    const int lineCount = 600;
    for (int i = 0; i < lineCount; ++i) text.Append("G1 X" + std::to_string(i) + " Y1.5 E0.25\n");
    controller.StartPrint();
    // The two resets are among the 50, so about 48 job lines are through and most of the job is
    // still to come.
    ASSERT_TRUE(firmware.WaitForAccepted(50, 10000));
    controller.Pause();
    // Counted after the pause, so the only lines that may still arrive are those already sent. In
    // the 300 ms that follow, a job that kept running would deliver about a hundred more, well
    // over the limit.
    size_t atPause = firmware.Accepted().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    size_t afterPause = firmware.Accepted().size();
    EXPECT_LE(afterPause, atPause + RepRapSerial::MaxUnacknowledged);
    EXPECT_EQ(finished.Count(), 0);

    controller.Continue();
    ASSERT_TRUE(finished.WaitFor(1, 30000));
    std::vector<AcceptedLine> accepted = firmware.Accepted();
    std::vector<AcceptedLine> job;
    // Leaves out the resets, so that position i in the job must carry number i. With the size
    // check, a lost, repeated or swapped line fails.
    for (const AcceptedLine& line : accepted)
        if (line.number >= 0) job.push_back(line);
    ASSERT_EQ(job.size(), static_cast<size_t>(lineCount));
    for (int i = 0; i < lineCount; ++i) {
        ASSERT_EQ(job[i].number, i);
        ASSERT_EQ(job[i].text, "G1 X" + std::to_string(i) + " Y1.5 E0.25");
    }
}

// Restart from a paused job begins again at line 0.
TEST_F(PrintControllerJobTest, RestartBeginsAgain) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The silence keeps the first attempt from finishing before it is paused. It is lifted before
    // the restart, which needs acknowledgements to reach its end.
    firmware.SetMute(true);
    text.Append("G28\nG1 X1\nG1 X2\n");
    controller.StartPrint();
    controller.Pause();
    firmware.SetMute(false);
    controller.Restart();
    ASSERT_TRUE(finished.WaitFor(1, 10000));
    EXPECT_EQ(buttons.Print(), (ToggleState{"Print", false, true}));
    // The job again from its first line, after the last resets.
    std::vector<AcceptedLine> accepted = firmware.Accepted();
    auto restart = std::find_if(accepted.rbegin(), accepted.rend(),
                                [](const AcceptedLine& line) { return line.number == 0; });
    ASSERT_NE(restart, accepted.rend());
    // Turns the reverse position into a forward index: with ten lines and the match at index 6,
    // the distance to the end is 7, and 7 - 1 = 6.
    size_t first = static_cast<size_t>(accepted.rend() - restart) - 1;
    ASSERT_GE(accepted.size() - first, 3u);
    EXPECT_EQ(accepted[first].text, "G28");
    EXPECT_EQ(accepted[first + 1].text, "G1 X1");
    EXPECT_EQ(accepted[first + 2].text, "G1 X2");
    EXPECT_EQ(accepted[first + 2].number, 2);
    EXPECT_EQ(accepted[first - 1].text, "M110");
}

using TemperaturePollTest = PrintControllerFixture;

TEST_F(TemperaturePollTest, PollsWhileEnabledAtTheIntervalOfTheWindow) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    settings.TempUpdateSpeed = 2.5f;
    size_t before = firmware.ManualCommands().size();
    // A poll sends M105 and arms one timer for the next. Firing that timer removes it and polls
    // again, so one delay is left each time.
    controller.TemperaturePoll();
    EXPECT_EQ(controllerTimers.Delays(), std::vector<double>{2.5});
    ASSERT_TRUE(controllerTimers.FireFirst());
    EXPECT_EQ(controllerTimers.Delays(), std::vector<double>{2.5});
    settings.TempReadingEnabled = false;  // the "Enable" toggle released
    // This firing finds reading switched off: it sends nothing and arms nothing, which ends the
    // chain. The two M105 come from the direct call and the first firing.
    ASSERT_TRUE(controllerTimers.FireFirst());
    EXPECT_TRUE(controllerTimers.Delays().empty());
    EXPECT_EQ(ManualCommandsSince(before), (Strings{"M105", "M105"}));
}

TEST_F(TemperaturePollTest, EnableStartsOneMoreChainAfterOneSecond) {
    controller.SetTempReading(false);
    EXPECT_FALSE(settings.TempReadingEnabled);
    EXPECT_TRUE(controllerTimers.Delays().empty());
    controller.SetTempReading(true);
    // Enabling again does not replace the timer already waiting but adds a second. When the first
    // fires, its successor goes behind the other with the new interval, giving 1.0 and 3.0.
    controller.SetTempReading(true);
    EXPECT_TRUE(settings.TempReadingEnabled);
    EXPECT_EQ(controllerTimers.Delays(), (std::vector<double>{1.0, 1.0}));
    settings.TempUpdateSpeed = 3;
    ASSERT_TRUE(controllerTimers.FireFirst());
    EXPECT_EQ(controllerTimers.Delays(), (std::vector<double>{1.0, 3.0}));
}

TEST_F(TemperaturePollTest, ConnectArmsThePoll) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Runs the connection's timers as if 1.1 s had passed. The connection and the controller have
    // separate timer queues, and the poll's next delay shows up in the controller's.
    serialTimers.RunDue(TimerQueue::Clock::now() + std::chrono::milliseconds(1100));
    EXPECT_EQ(controllerTimers.Delays(), std::vector<double>{3.0});
}

TEST_F(TemperaturePollTest, AnIntervalOutOfRangeDoesNotSpin) {
    // Not-a-number is tried as well because every ordering comparison with it is false, so a plain
    // "less than the minimum" test would let it through. Each of the three calls must arm a delay
    // of 0.1 s.
    for (float interval : {0.0f, -1.0f, std::nanf("")}) {
        settings.TempUpdateSpeed = interval;
        controller.TemperaturePoll();
    }
    EXPECT_EQ(controllerTimers.Delays(), (std::vector<double>{0.1, 0.1, 0.1}));
}

TEST(TemperaturePollWithoutWindow, RearmsAfterTenSeconds) {
    ProcessController settings;
    settings.FileLogginEnabled = false;
    settings.TempUpdateSpeed = 3;
    RepRapSerial serial;
    RecordingTimers timers;
    // Without a window the interval of 3 in the settings is not used. The controller is declared
    // last so that it is destroyed before the connection, settings and timers passed to it.
    PrintController controller(serial, settings, nullptr, nullptr, nullptr, nullptr, &timers);
    controller.TemperaturePoll();
    EXPECT_EQ(timers.Delays(), std::vector<double>{10.0});
}

TEST(PrintControllerPorts, MenusFollowThePortsPresent) {
    TempDir root;
    std::filesystem::create_directories(root.path() + "/dev");
    WriteFileBytes(root.file("dev/ttyACM0"), "");
    WriteFileBytes(root.file("dev/ttyUSB0"), "");
    ProcessController settings;
    RepRapSerial serial;
    RecordingButtons buttons;
    PrintController controller(serial, settings, nullptr, nullptr, &buttons, nullptr, nullptr);
    // Ports are looked up below this folder, so empty files can stand for devices and the
    // machine's real ports do not affect the counts.
    controller.serialDeviceRoot = root.path();
    EXPECT_EQ(controller.ListSerialPorts(), 2);
    // The menu has nine entries, and the two ports found switch on the first two. After the files
    // are removed, a new listing must switch them off again.
    EXPECT_EQ(buttons.portItems, (std::vector<bool>{true, true, false, false, false, false, false, false, false}));
    std::filesystem::remove(root.file("dev/ttyACM0"));
    std::filesystem::remove(root.file("dev/ttyUSB0"));
    EXPECT_EQ(controller.ListSerialPorts(), 0);
    EXPECT_EQ(buttons.portItems, std::vector<bool>(9, false));
}

}  // namespace
