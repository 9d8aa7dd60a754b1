// The time left and the clock of a print job.
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gcode/PrintEstimate.h"
#include "printer/JobStore.h"
#include "printer/JobTimelineOf.h"
#include "printer/PrintClock.h"
#include "printer/PrintControllerFixture.h"
#include "printer/PrintTimes.h"

namespace {

struct LeftCase {
    const char* name;
    PaceInput input;
    std::optional<double> left;
};

PaceInput Pace(double total, double done, double paceEstimated, double paceActual, std::size_t linesDone = 50,
               std::size_t lines = 100) {
    PaceInput input;
    input.estimatedTotal = total;
    input.estimatedDone = done;
    input.paceEstimated = paceEstimated;
    input.paceActual = paceActual;
    input.linesDone = linesDone;
    input.lines = lines;
    input.elapsed = paceActual + 30;
    return input;
}

PaceInput UnderWay(PaceInput input, double currentLine, double sinceProgress) {
    input.currentLine = currentLine;
    input.sinceProgress = sinceProgress;
    return input;
}

PaceInput LinesOnly(std::size_t linesDone, std::size_t lines, double elapsed) {
    PaceInput input;
    input.linesDone = linesDone;
    input.lines = lines;
    input.elapsed = elapsed;
    return input;
}

// A job of 1000 s trusts its pace fully after 50 s of the estimate (5 %),
// one of 100 s after 5 s, one of an hour after a minute.
const LeftCase leftCases[] = {
    {"AtTheStartTheEstimateStands", Pace(1000, 0, 0, 0, 0), 1000},
    {"WaitsBeforeTheFirstMoveDoNotCount", Pace(1000, 0, 0, 0, 3), 1000},
    {"AheadOfTheEstimate", Pace(1000, 400, 400, 200), 300},
    {"BehindTheEstimate", Pace(1000, 400, 400, 600), 900},
    {"OnTheEstimate", Pace(3600, 1800, 1700, 1700), 1800},
    {"ALittleProgressIsTrustedALittle", Pace(100, 1, 1, 2), 99 * (1 + 0.2 * 1)},
    {"ATrustedPaceIsTrustedWhollyAfterAMinute", Pace(36000, 60, 60, 120), 35940 * 2},
    {"ALongLineUnderWayCountsDown", UnderWay(Pace(1000, 400, 400, 400), 100, 30), 570},
    {"AndThenWaitsForTheLinesAfterIt", UnderWay(Pace(1000, 400, 400, 400), 100, 300), 500},
    {"ItCountsDownAtThePace", UnderWay(Pace(1000, 400, 400, 200), 100, 30), 270},
    {"AtTheEnd", Pace(1000, 1000, 990, 500, 100, 100), 0},
    {"TheLastLinesTakeNoTime", Pace(1000, 1000, 990, 500, 99, 100), 0},
    {"NoMovesGoesByTheLinesPace", LinesOnly(25, 100, 30), 90},
    {"NoMovesBeforeTheFirstLineTellsNothing", LinesOnly(0, 100, 30), std::nullopt},
    {"NoMovesAtTheEnd", LinesOnly(100, 100, 30), 0},
    {"NoLinesAtAll", LinesOnly(0, 0, 0), std::nullopt},
    {"AnEstimateBeyondReckoning", Pace(HUGE_VAL, 10, 10, 10), std::nullopt},
};

class TimeLeftTest : public testing::TestWithParam<LeftCase> {};

TEST_P(TimeLeftTest, Is) {
    std::optional<double> left = TimeLeft(GetParam().input);
    ASSERT_EQ(left.has_value(), GetParam().left.has_value());
    if (left) {
        EXPECT_NEAR(*left, *GetParam().left, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeLeftTest, testing::ValuesIn(leftCases),
                         [](const testing::TestParamInfo<LeftCase>& info) { return std::string(info.param.name); });

using Seconds = std::chrono::duration<double>;

PrintClock::Time At(double seconds) {
    return PrintClock::Time{} + std::chrono::duration_cast<PrintClock::Clock::duration>(Seconds(seconds));
}

PrintClock::JobState Running(std::size_t taken) { return {true, false, false, taken}; }
PrintClock::JobState Held(std::size_t taken, bool stopped = false) { return {false, stopped, false, taken}; }
PrintClock::JobState Draining(std::size_t taken) { return {false, false, true, taken}; }

// Ten lines of 10 s each by the estimate.
JobTimeline TenLines() {
    JobTimeline timeline;
    timeline.lines = 10;
    for (int i = 0; i < 10; ++i) timeline.checkpoints.push_back(10.0f * i);
    timeline.seconds = 100;
    return timeline;
}

TEST(PrintClock, CountsRunningTimeAndScalesTheEstimateByThePace) {
    PrintClock clock;
    EXPECT_FALSE(clock.Read(Running(0), At(0)));
    clock.Start(TenLines(), At(100));
    std::optional<PrintTimes> start = clock.Read(Running(0), At(100));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->state, PrintTimes::State::Printing);
    EXPECT_EQ(start->elapsed, 0);
    EXPECT_EQ(start->left, 100);
    // Heating for 2 minutes: nothing of the estimate done.  The first line
    // is under way: its 10 s count down, and no more.
    EXPECT_EQ(clock.Read(Running(0), At(105))->left, 95);
    EXPECT_EQ(clock.Read(Running(0), At(220))->left, 90);
    // The pace starts with the first line: from then on lines of 10 s take 5 s.
    EXPECT_EQ(clock.Read(Running(1), At(222))->left, 90);
    std::optional<PrintTimes> ahead = clock.Read(Running(5), At(242));
    EXPECT_EQ(ahead->linesDone, 5u);
    EXPECT_NEAR(ahead->elapsed, 142, 1e-6);
    EXPECT_NEAR(*ahead->left, 50 * 0.5, 1e-6);
}

TEST(PrintClock, HeldTimeIsNotCounted) {
    PrintClock clock;
    clock.Start(TenLines(), At(0));
    clock.Read(Running(1), At(10));
    clock.Read(Running(3), At(30));
    // Paused: the printer works on what was sent before for a second, then
    // the clock stands for 100 s; lines answered meanwhile still count.
    std::optional<PrintTimes> draining = clock.Read(Draining(3), At(30));
    EXPECT_EQ(draining->state, PrintTimes::State::Paused);
    std::optional<PrintTimes> paused = clock.Read(Held(4), At(31));
    EXPECT_EQ(paused->state, PrintTimes::State::Paused);
    EXPECT_EQ(paused->linesDone, 4u);
    EXPECT_NEAR(clock.Read(Held(2), At(131))->elapsed, 31, 1e-6);
    // Going on: the clock runs from the reading that finds the job running.
    std::optional<PrintTimes> resumed = clock.Read(Running(4), At(131));
    EXPECT_EQ(resumed->state, PrintTimes::State::Printing);
    EXPECT_NEAR(resumed->elapsed, 31, 1e-6);
    std::optional<PrintTimes> later = clock.Read(Running(5), At(150));
    EXPECT_NEAR(later->elapsed, 50, 1e-6);
    // 40 s of the estimate in 40 s of running time since the first line: on the estimate.
    EXPECT_NEAR(*later->left, 50, 1e-6);
    EXPECT_EQ(clock.Read(Held(4, true), At(150))->state, PrintTimes::State::Stopped);
}

TEST(PrintClock, AFinishedJobKeepsItsTime) {
    PrintClock clock;
    clock.Start(TenLines(), At(0));
    clock.Read(Running(9), At(50));
    clock.Finish(At(60));
    for (double later : {60.0, 500.0}) {
        std::optional<PrintTimes> done = clock.Read(Held(0), At(later));
        EXPECT_EQ(done->state, PrintTimes::State::Done);
        EXPECT_EQ(done->linesDone, 10u);
        EXPECT_NEAR(done->elapsed, 60, 1e-6);
        EXPECT_EQ(done->left, 0);
    }
    // The connection has ended the job and the controller not yet heard of
    // it: every line went through, so it is done, not paused.
    clock.Start(TenLines(), At(1000));
    clock.Read(Running(10), At(1010));
    EXPECT_EQ(clock.Read(Held(0), At(1011))->state, PrintTimes::State::Done);
}

// The timeline of a job is the estimate of the lines that are sent: the
// comments and the first short line of a text are not in it.
TEST(JobTimelineOf, EstimatesTheJobsLinesAsTheText) {
    const std::string text = "G1 X10 F600\n; a comment G1 X100\nG4 P500\n\nG1 X0\n";
    JobStore job = PrintController::JobOf(text);
    JobTimeline timeline = TimelineOf(job, EstimateOptions());
    EXPECT_EQ(timeline.lines, 3u);
    EXPECT_NEAR(timeline.seconds, EstimateText(text, EstimateOptions()).seconds, 1e-9);
    EXPECT_NEAR(timeline.SecondsBefore(1), 1.0, 1e-6);  // 10 mm at 10 mm/s, starting and stopping within the jerk
    EXPECT_NEAR(timeline.SecondsBefore(2) - timeline.SecondsBefore(1), 0.5, 1e-6);
}

using namespace controller_fixture;

FirmwareSimulator::Options DwellingFirmware() {
    FirmwareSimulator::Options options;
    options.greeting = true;
    options.commandMs = 1;
    options.dwells = true;
    return options;
}

class PrintTimesOfAJobTest : public PrintControllerFixture {
protected:
    PrintTimesOfAJobTest() : PrintControllerFixture(DwellingFirmware()) {}
};

// A job of waits, which the printer takes as long as the estimate says: the
// time left starts at the estimate and goes down with the time elapsed.
TEST_F(PrintTimesOfAJobTest, TimesFollowTheJob) {
    Connect();
    EXPECT_FALSE(controller.Times());
    std::string job = "M104 S0\n";
    for (int i = 0; i < 10; ++i) job += "G4 P100\n";
    for (int i = 0; i < 5; ++i) job += "G4 P200\n";
    text.Append(job);
    controller.StartPrint();
    std::optional<PrintTimes> start = controller.Times();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->lines, 16u);
    ASSERT_TRUE(start->left);
    if (start->linesDone == 0) {
        EXPECT_NEAR(*start->left, 2.0, 1e-6);
    }
    std::vector<PrintTimes> seen;
    while (!finished.WaitFor(1, 50)) {
        std::optional<PrintTimes> times = controller.Times();
        ASSERT_TRUE(times);
        if (times->state == PrintTimes::State::Printing) seen.push_back(*times);
        ASSERT_LT(seen.size(), 400u) << "the job does not end";
    }
    ASSERT_GE(seen.size(), 10u);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].elapsed, seen[i - 1].elapsed);
        EXPECT_GE(seen[i].linesDone, seen[i - 1].linesDone);
    }
    // Half way through the time (a line of 0.2 s takes as long as two of
    // 0.1 s), the lines' pace would say 0.3 s; the estimate says 1 s.
    for (const PrintTimes& times : seen)
        if (times.linesDone == 11) {
            ASSERT_TRUE(times.left);
            EXPECT_GT(*times.left, 0.7);
            EXPECT_LT(*times.left, 1.5);
        }
    std::optional<PrintTimes> done = controller.Times();
    EXPECT_EQ(done->state, PrintTimes::State::Done);
    EXPECT_EQ(done->linesDone, 16u);
    EXPECT_GE(done->elapsed, 2.0);
    EXPECT_EQ(done->left, 0);
}

// Paused, the job's clock stands: what it says stays until it goes on.
TEST_F(PrintTimesOfAJobTest, APauseHoldsTheClock) {
    Connect();
    std::string job;
    for (int i = 0; i < 20; ++i) job += "G4 P100\n";
    text.Append(job);
    controller.StartPrint();
    ASSERT_TRUE(firmware.WaitForAccepted(3, 5000));
    controller.Pause();
    std::optional<PrintTimes> paused = controller.Times();
    ASSERT_EQ(paused->state, PrintTimes::State::Paused);
    // Read as the window reads, for a second: the lines sent before the
    // pause (four of 0.1 s at most) run on, then the clock stands.
    std::vector<double> elapsed;
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::optional<PrintTimes> times = controller.Times();
        EXPECT_EQ(times->state, PrintTimes::State::Paused);
        elapsed.push_back(times->elapsed);
    }
    EXPECT_LT(elapsed.back() - paused->elapsed, 0.6);
    EXPECT_EQ(elapsed.back(), elapsed[elapsed.size() - 10]);
    controller.Continue();
    ASSERT_TRUE(finished.WaitFor(1, 10000));
    std::optional<PrintTimes> done = controller.Times();
    EXPECT_EQ(done->state, PrintTimes::State::Done);
    // 2 s of waits, and not the 0.7 s of the pause.
    EXPECT_GE(done->elapsed, 1.9);
    EXPECT_LT(done->elapsed, 2.6);
}

}  // namespace
