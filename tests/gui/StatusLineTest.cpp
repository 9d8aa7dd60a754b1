// The status line along the bottom of the window: its words, and what it
// shows while the window is connected to the firmware simulator and prints.
#include "PrinterWindowFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Output.H>
#include <FL/Fl_Tabs.H>

#include <string>

#include "app/StatusLineText.h"
#include "support/firmware/FirmwareSimulator.h"

namespace {

// Tests the status wording at two levels. The table and the builder functions feed hand-made
// states to StatusLineText and PrintJobText, with no window or printer involved; the fixture tests
// then read the text from the window's own output field while its loop runs. The builders set only
// the fields a case needs, and the expected texts leave out the parts whose fields stay at their
// defaults. In the connected test each step rests on the one before: port, connection,
// temperatures, then the job.
struct StatusCase {
    const char* name;
    StatusLineState state;
    std::string text;
};

StatusLineState State(bool connected, bool connecting, const std::string& port) {
    StatusLineState state;
    state.connected = connected;
    state.connecting = connecting;
    state.port = port;
    return state;
}

// The readings lie just off a tenth to pin the rounding: 204.96 shows as 205.0 and 60.04 as 60.0.
// The bed gets no target, so its text has no slash, and 12 of 400 lines gives 3 %.
StatusLineState Printing() {
    StatusLineState state = State(true, false, "/dev/ttyUSB0");
    state.temperatures.nozzle = 204.96;
    state.temperatures.nozzleTarget = 205;
    state.temperatures.bed = 60.04;
    state.printing = true;
    state.linesDone = 12;
    state.lines = 400;
    state.lastMessage = "echo:busy: processing";
    return state;
}

// Fractions of a second are dropped, not rounded: 72.9 s reads 1:12, and 228.2 s reads 3:48.
StatusLineState WithTimes(bool paused) {
    StatusLineState state = State(true, false, "COM3");
    state.printing = true;
    state.paused = paused;
    state.linesDone = 1200;
    state.lines = 5000;
    state.elapsed = 72.9;
    state.left = 228.2;
    return state;
}

// Both line counts stay at their defaults, so the percentage must come out as 0 although the total
// is 0.
StatusLineState NoLines() {
    StatusLineState state = State(true, false, "COM3");
    state.printing = true;
    return state;
}

// The degree sign's literal is split before "C" because a hex escape takes every hex digit that
// follows, and C is one.
const StatusCase statusCases[] = {
    {"Idle", State(false, false, "/dev/ttyUSB0"), "Not connected (/dev/ttyUSB0)"},
    {"NoPortChosen", State(false, false, ""), "Not connected (no port)"},
    {"Connecting", State(false, true, "/dev/ttyACM0"), "Connecting to /dev/ttyACM0"},
    {"Printing", Printing(),
     "Connected to /dev/ttyUSB0  |  Nozzle 205.0 / 205.0 \xC2\xB0" "C  |  Bed 60.0 \xC2\xB0" "C  |  "
     "Printing line 12 of 400 (3 %)  |  echo:busy: processing"},
    {"JobWithoutLines", NoLines(), "Connected to COM3  |  Printing line 0 of 0 (0 %)"},
    {"PrintingWithTimes", WithTimes(false),
     "Connected to COM3  |  Printing line 1200 of 5000 (24 %), 1:12 elapsed, 3:48 left"},
    {"Paused", WithTimes(true), "Connected to COM3  |  Paused at line 1200 of 5000 (24 %), 1:12 elapsed, 3:48 left"},
};

class StatusLineTextTest : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusLineTextTest, SaysWhatTheStateIs) { EXPECT_EQ(StatusLineText(GetParam().state), GetParam().text); }

// The case's name becomes part of the test's name, so it must be unique in the table and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(States, StatusLineTextTest, testing::ValuesIn(statusCases),
                         [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// The elapsed 4325 s are 1 h, 12 min and 5 s, so the texts reach the h:mm:ss form.
PrintTimes Times(PrintTimes::State state, std::optional<double> left) {
    PrintTimes times;
    times.state = state;
    times.linesDone = 1200;
    times.lines = 5000;
    times.elapsed = 4325;
    times.left = left;
    return times;
}

// The "Print" page's words for each state of a job; the status line tells
// only a job that prints or is paused.
TEST(PrintJobText, SaysWhereTheJobIs) {
    using S = PrintTimes::State;
    EXPECT_EQ(PrintJobText(std::nullopt), "");
    EXPECT_EQ(PrintJobText(Times(S::Printing, 3600.0)),
              "Printing line 1200 of 5000 (24 %), 1:12:05 elapsed, 1:00:00 left");
    // Without an estimate the "left" part goes, together with its comma.
    EXPECT_EQ(PrintJobText(Times(S::Printing, std::nullopt)), "Printing line 1200 of 5000 (24 %), 1:12:05 elapsed");
    EXPECT_EQ(PrintJobText(Times(S::Paused, 60.0)), "Paused at line 1200 of 5000 (24 %), 1:12:05 elapsed, 1:00 left");
    // A stopped job shows no time left, even though 60 s are passed in.
    EXPECT_EQ(PrintJobText(Times(S::Stopped, 60.0)), "Stopped at line 1200 of 5000 (24 %), 1:12:05 elapsed");
    // The finished text takes the job's total, 5000, not the 1200 lines done.
    EXPECT_EQ(PrintJobText(Times(S::Done, 0.0)), "Print done: 5000 lines in 1:12:05");
    for (S state : {S::Printing, S::Paused, S::Stopped, S::Done}) {
        StatusLineState line;
        SetJob(line, Times(state, 60.0));
        // A paused job still counts as printing, so both flags are set for it.
        EXPECT_EQ(line.printing, state == S::Printing || state == S::Paused);
        EXPECT_EQ(line.paused, state == S::Paused);
    }
}

class StatusLineTest : public PrinterWindowFixture {
protected:
    std::string Status() const { return window->StatusLine->value(); }
    bool StatusHas(const std::string& words) const { return Status().find(words) != std::string::npos; }
};

// Under the view and the pages, across the window.
TEST_F(StatusLineTest, LiesAlongTheBottomUnderEverythingElse) {
    Fl_Output* line = window->StatusLine;
    EXPECT_EQ(line->parent(), window->window);
    EXPECT_GE(line->y(), window->View->y() + window->View->h());
    EXPECT_GE(line->y(), window->MainTabs->y() + window->MainTabs->h());
    EXPECT_LE(line->y() + line->h(), window->window->h());
    EXPECT_GT(line->w(), window->window->w() * 9 / 10);
}

TEST_F(StatusLineTest, ShowsConnectionTemperaturesProgressAndTheLastMessage) {
    FirmwareSimulator::Options options;
    options.greeting = true;
    options.temperature = 205.0f;
    options.bedTemperature = 58.5f;
    options.commandMs = 60;  // a job of 30 lines takes about two seconds
    FirmwareSimulator firmware(options);
    controller->process.m_sPortName = firmware.SlavePath();
    Show();
    EXPECT_TRUE(RunUntil([&] { return Status() == "Not connected (" + firmware.SlavePath() + ")"; }, 2000))
        << Status();

    controller->ConnectToPrinter(true);
    ASSERT_TRUE(RunUntil([&] { return StatusHas("Connected to " + firmware.SlavePath()); }, 5000)) << Status();
    // A target reported as 0 is shown as "/ 0.0"; only a target that is not set leaves the slash
    // out.
    EXPECT_TRUE(RunUntil([&] { return StatusHas("Nozzle 205.0 / 0.0 \xC2\xB0" "C  |  Bed 58.5 / 0.0"); }, 5000))
        << Status();
    EXPECT_FALSE(StatusHas("Connecting")) << "the attempt is over: " << Status();

    std::string job = "; job\n";
    for (int i = 1; i <= 30; ++i) job += "G1 X" + std::to_string(i) + " F1500\n";
    controller->AddText(job);
    controller->StartPrint();
    // The job text has 31 lines, but the comment line is not counted, hence 30.
    EXPECT_TRUE(RunUntil([&] { return StatusHas(" of 30 ("); }, 3000)) << Status();
    EXPECT_TRUE(RunUntil([&] { return StatusHas("Print done") && !StatusHas("Printing line"); }, 10000)) << Status();

    // The simulator is local to this test body and is destroyed before the fixture's destructor
    // runs, so the connection is closed here while its port still exists.
    controller->ConnectToPrinter(false);
    EXPECT_TRUE(RunUntil([&] { return Status().rfind("Not connected", 0) == 0; }, 3000)) << Status();
}

}  // namespace
