#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProtocolFixture.h"
#include "printer/WireFormat.h"

namespace {

// A job of short moves, each line different, so that order and
// completeness show at the firmware.
std::vector<std::string> MakeJob(int count) {
    std::vector<std::string> job;
    for (int i = 0; i < count; ++i)
        job.push_back("G1 X" + std::to_string(i % 200) + "." + std::to_string(i % 7) + " Y" +
                      std::to_string((i * 7) % 200) + " E" + std::to_string(i));
    return job;
}

class FlowControlTest : public ProtocolFixture {
protected:
    // Connects, resets the firmware's counter and starts the job as a print
    // starts it.
    void StartJobOn(FirmwareSimulator& firmware, const std::vector<std::string>& job) {
        ConnectTo(firmware);
        serial->SendNumbered("M110", -1);
        serial->StartJob(job);
        for (int i = 0; i < 4; ++i) serial->SendNextLine();
    }

    // Runs the job as a print starts it and waits for "Print done",
    // checking the window bound on the way.
    void RunJob(FirmwareSimulator& firmware, const std::vector<std::string>& job, int timeoutMs) {
        StartJobOn(firmware, job);
        int mostUnacknowledged = 0;
        bool done = WaitUntil(
            [&] {
                mostUnacknowledged = std::max(mostUnacknowledged, serial->Unacknowledged());
                return !serial->IsPrinting();
            },
            timeoutMs);
        ASSERT_TRUE(done) << "job stuck at line " << serial->NextLine() << ", accepted "
                          << firmware.Accepted().size();
        EXPECT_LE(mostUnacknowledged, RepRapSerial::MaxUnacknowledged);
        ASSERT_TRUE(view.WaitFor(3000, [](const ViewRecorder& v) { return v.printsFinished == 1; }));
        EXPECT_EQ(view.ProgressLabel(), "Print done");
    }

    // The firmware took the reset and then every line once, in order.
    static void ExpectAcceptedInOrder(const FirmwareSimulator& firmware, const std::vector<std::string>& job) {
        std::vector<AcceptedLine> accepted = firmware.Accepted();
        std::vector<AcceptedLine> lines;
        for (const AcceptedLine& line : accepted)
            if (line.text != "M110") lines.push_back(line);
        ASSERT_EQ(lines.size(), job.size());
        for (std::size_t i = 0; i < job.size(); ++i) {
            ASSERT_EQ(lines[i].number, static_cast<int>(i));
            ASSERT_EQ(lines[i].text, CleanCommand(job[i])) << "line " << i;
        }
    }
};

struct NoiseCase {
    const char* name;
    double corruptShare;
    int lines;
    unsigned seed;
};

class JobUnderLineNoise : public FlowControlTest, public testing::WithParamInterface<NoiseCase> {};

TEST_P(JobUnderLineNoise, ArrivesCompleteAndInOrderAt115200Baud) {
    FirmwareSimulator::Options options;
    options.baud = 115200;
    options.corruptShare = GetParam().corruptShare;
    options.seed = GetParam().seed;
    FirmwareSimulator firmware(options);
    std::vector<std::string> job = MakeJob(GetParam().lines);
    RunJob(firmware, job, 60000);
    ExpectAcceptedInOrder(firmware, job);
    if (GetParam().corruptShare > 0) {
        EXPECT_GT(firmware.CorruptedLines(), 0);
        EXPECT_GT(firmware.ResendRequests(), 0);
    }
    EXPECT_EQ(finishPrintCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, JobUnderLineNoise,
                         testing::Values(NoiseCase{"Clean", 0.0, 1000, 1}, NoiseCase{"TwoPercent", 0.02, 2000, 11},
                                         NoiseCase{"FivePercent", 0.05, 2000, 5}),
                         [](const testing::TestParamInfo<NoiseCase>& info) { return info.param.name; });

// The reset before the job is damaged on the way, so the firmware keeps its
// old counter and asks for the line after it.  That number is not one of the
// job's: the reset goes again and the job starts at its first line.
struct LostResetCase {
    const char* name;
    int lastNumber;  // the firmware's counter when the job starts
};

class LostReset : public FlowControlTest, public testing::WithParamInterface<LostResetCase> {};

TEST_P(LostReset, IsSentAgainAndTheJobArrivesFromItsFirstLine) {
    FirmwareSimulator::Options options;
    options.lastNumber = GetParam().lastNumber;
    options.corruptLines = {1};  // after the "M105" of the connection
    FirmwareSimulator firmware(options);
    std::vector<std::string> job = MakeJob(50);
    RunJob(firmware, job, 30000);
    ExpectAcceptedInOrder(firmware, job);
    EXPECT_EQ(firmware.CorruptedLines(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LostReset,
                         testing::Values(LostResetCase{"FirmwareJustStarted", 0},
                                         LostResetCase{"FirmwareAfterAnEarlierJob", 1234}),
                         [](const testing::TestParamInfo<LostResetCase>& info) { return info.param.name; });

TEST_F(FlowControlTest, OlderFirmwareEndingRepliesWithCrLfRunsTheJob) {
    FirmwareSimulator::Options options;
    options.crlf = true;
    options.corruptShare = 0.03;
    options.seed = 3;
    FirmwareSimulator firmware(options);
    std::vector<std::string> job = MakeJob(300);
    RunJob(firmware, job, 30000);
    ExpectAcceptedInOrder(firmware, job);
}

TEST_F(FlowControlTest, FirmwareWithoutOkAfterItsResendRequestDoesNotStallTheJob) {
    FirmwareSimulator::Options options;
    options.dropOkAfterResend = true;
    options.corruptShare = 0.03;
    options.seed = 2;
    FirmwareSimulator firmware(options);
    std::vector<std::string> job = MakeJob(120);
    RunJob(firmware, job, 30000);
    ExpectAcceptedInOrder(firmware, job);
    EXPECT_GT(firmware.ResendRequests(), 0);
    // The requested line goes after a quiet moment, not after a probe.
    EXPECT_EQ(view.LogStartingWith("Sending:M105").size(), 1u);  // the connection's
}

TEST_F(FlowControlTest, LostAcknowledgementsDoNotStallTheJob) {
    FirmwareSimulator::Options options;
    options.dropOkForLines = {10, 11, 12, 13, 79};  // 79 is the last line
    FirmwareSimulator firmware(options);
    std::vector<std::string> job = MakeJob(80);
    RunJob(firmware, job, 30000);
    ExpectAcceptedInOrder(firmware, job);
}

TEST_F(FlowControlTest, HangUpMidJobEndsTheJob) {
    FirmwareSimulator::Options options;
    options.baud = 115200;
    options.hangUpAfterAccepted = 200;
    FirmwareSimulator firmware(options);
    StartJobOn(firmware, MakeJob(2000));
    ASSERT_TRUE(WaitUntil([&] { return !serial->IsPrinting(); }, 10000));
    EXPECT_FALSE(serial->IsConnected());
    EXPECT_TRUE(firmware.HungUp());
    ASSERT_TRUE(view.WaitFor(3000, [](const ViewRecorder& v) {
        return !v.connectButtons.empty() && !v.connectButtons.back();
    }));
    EXPECT_EQ(view.PrintsFinished(), 0);
    EXPECT_LT(serial->NextLine(), 2000);
    serial->SendNow("M105");  // a closed port takes it and sends nothing
    serial->Disconnect();
}

TEST_F(FlowControlTest, PauseAndContinueMidJobLoseNoLine) {
    FirmwareSimulator::Options options;
    options.baud = 115200;
    FirmwareSimulator firmware(options);
    std::vector<std::string> job = MakeJob(600);
    ConnectTo(firmware);
    serial->SendNumbered("M110", -1);
    serial->StartJob(job);
    for (int i = 0; i < 4; ++i) serial->SendNextLine();
    ASSERT_TRUE(firmware.WaitForAccepted(150, 10000));
    serial->Pause();
    ASSERT_TRUE(WaitUntil([&] { return serial->Unacknowledged() == 0; }));
    int pausedAt = serial->NextLine();
    EXPECT_EQ(static_cast<int>(firmware.Accepted().size()), pausedAt + 1);  // + the reset
    serial->Resume();
    ASSERT_TRUE(WaitUntil([&] { return !serial->IsPrinting(); }, 20000));
    ExpectAcceptedInOrder(firmware, job);
}

// A stock firmware's serial rules: a 128-byte ring whose overflow is lost,
// four commands held, each taking time, the ring flushed on a rejected line.
struct StockFirmwareCase {
    const char* name;
    double corruptShare;
    unsigned seed;
};

class StockFirmwareUnderNoise : public FlowControlTest, public testing::WithParamInterface<StockFirmwareCase> {};

TEST_P(StockFirmwareUnderNoise, TakesEveryLineOnceInOrderAndNeverOverflows) {
    FirmwareSimulator::Options options;
    options.baud = 115200;
    options.receiveBufferSize = 128;
    options.loseOverflow = true;
    options.commandMs = 2;
    options.corruptShare = GetParam().corruptShare;
    options.seed = GetParam().seed;
    FirmwareSimulator firmware(options);
    std::vector<std::string> job = MakeJob(1500);
    RunJob(firmware, job, 120000);
    ExpectAcceptedInOrder(firmware, job);
    EXPECT_EQ(firmware.LostBytes(), 0u);
    if (GetParam().corruptShare == 0) {
        EXPECT_EQ(firmware.ResendRequests(), 0);
    }
    EXPECT_EQ(serial->StopReason(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, StockFirmwareUnderNoise,
                         testing::Values(StockFirmwareCase{"Clean", 0.0, 1}, StockFirmwareCase{"TwoPercent", 0.02, 7},
                                         StockFirmwareCase{"FivePercent", 0.05, 3}),
                         [](const testing::TestParamInfo<StockFirmwareCase>& info) { return info.param.name; });

// One byte in a hundred damaged on the way, line ends too, so that lines run
// together and acknowledgements go missing; a 128-byte ring.  The job must
// not stall: every number is taken once, in order.  (Two flips of the same
// bit in one line pass the firmware's exclusive-or checksum, so the text of
// an odd line may differ: no host can see that.)
class ByteNoise : public FlowControlTest, public testing::WithParamInterface<unsigned> {};

TEST_P(ByteNoise, JobStillArrivesCompleteAndInOrder) {
    FirmwareSimulator::Options options;
    options.baud = 115200;
    options.receiveBufferSize = 128;
    options.loseOverflow = true;
    options.commandMs = 1;
    options.corruptByteShare = 0.01;
    options.seed = GetParam();
    FirmwareSimulator firmware(options);
    std::vector<std::string> job = MakeJob(300);
    RunJob(firmware, job, 60000);
    std::vector<int> numbers;
    for (const AcceptedLine& line : firmware.Accepted())
        if (line.number >= 0) numbers.push_back(line.number);
    std::vector<int> expected(job.size());
    for (std::size_t i = 0; i < job.size(); ++i) expected[i] = static_cast<int>(i);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(serial->StopReason(), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, ByteNoise, testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// Moves slower than a second each: the firmware says nothing for that long,
// and that is no reason to send a line again.
TEST_F(FlowControlTest, SlowCommandsAreWaitedForWithoutSendingAnyLineTwice) {
    FirmwareSimulator::Options options;
    options.commandMs = 1200;
    options.receiveBufferSize = 128;
    options.loseOverflow = true;
    FirmwareSimulator firmware(options);
    std::vector<std::string> job = MakeJob(6);
    RunJob(firmware, job, 30000);
    ExpectAcceptedInOrder(firmware, job);
    std::vector<int> sent = SentNumbers(firmware);
    EXPECT_EQ(sent, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(FlowControlTest, FirmwareThatFallsSilentStopsTheJobWithAReason) {
    LineLimits limits;
    limits.probeAfter = std::chrono::milliseconds(300);
    limits.silenceLimit = std::chrono::milliseconds(1500);
    serial->SetLimits(limits);
    FirmwareSimulator firmware;
    ConnectTo(firmware);
    serial->SendNumbered("M110", -1);
    serial->StartJob(MakeJob(500));
    serial->SendNextLine();
    ASSERT_TRUE(firmware.WaitForAccepted(50, 5000));
    firmware.SetMute(true);
    ASSERT_TRUE(WaitUntil([&] { return !serial->IsPrinting(); }, 10000));
    EXPECT_NE(serial->StopReason().find("No answer from the printer"), std::string::npos) << serial->StopReason();
    ASSERT_TRUE(view.WaitFor(3000, [](const ViewRecorder& v) { return v.stopReasons.size() == 1; }));
    EXPECT_EQ(view.PrintsFinished(), 0);
    // Nothing more goes out: two probes went, unanswered, and then the limit.
    std::size_t wire = WireLines(firmware).size();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(WireLines(firmware).size(), wire);
    EXPECT_EQ(view.LogStartingWith("Sending:M105").size(), 3u);  // the connection's and two probes
}

// The board resets mid-job: the reply on its way is cut, its greeting comes
// glued to it (or not at all), the counter is 0 and the planner empty.
// Nothing of the job may run again.
struct RestartCase {
    const char* name;
    std::string cut;
    bool greets;
    const char* reason;
};

class RestartMidJob : public FlowControlTest, public testing::WithParamInterface<RestartCase> {};

TEST_P(RestartMidJob, StopsTheJobAndRunsNoLineAgain) {
    FirmwareSimulator::Options options;
    options.baud = 115200;
    options.restartAfterAccepted = 201;  // the reset and lines 0 to 199
    options.restartCut = GetParam().cut;
    options.restartGreets = GetParam().greets;
    FirmwareSimulator firmware(options);
    StartJobOn(firmware, MakeJob(600));
    ASSERT_TRUE(WaitUntil([&] { return !serial->IsPrinting(); }, 20000));
    EXPECT_NE(serial->StopReason().find(GetParam().reason), std::string::npos) << serial->StopReason();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(firmware.Accepted().size(), 201u);
    EXPECT_EQ(finishPrintCalls, 0);
    EXPECT_EQ(view.PrintsFinished(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartMidJob,
    testing::Values(RestartCase{"GreetingAlone", "", true, "The printer restarted during the print; printing stopped"},
                    RestartCase{"AfterACutEcho", "echo:N", true, "The printer restarted during the print; printing stopped"},
                    RestartCase{"AfterACutWord", "ech", true, "The printer restarted during the print; printing stopped"},
                    RestartCase{"AfterACutAcknowledgement", "o", true,
                                "The printer restarted during the print; printing stopped"},
                    RestartCase{"WithoutAGreeting", "", false, "asked for line 1 again after it had taken line"}),
    [](const testing::TestParamInfo<RestartCase>& info) { return info.param.name; });

// Another firmware's resend request, "rs N", with "ok" after it.
TEST_F(FlowControlTest, FirmwareAskingWithRsTakesEveryLineOnceInOrder) {
    FirmwareSimulator::Options options;
    options.baud = 115200;
    options.shortResend = true;
    options.corruptShare = 0.03;
    options.seed = 4;
    FirmwareSimulator firmware(options);
    std::vector<std::string> job = MakeJob(400);
    RunJob(firmware, job, 30000);
    ExpectAcceptedInOrder(firmware, job);
    EXPECT_GT(firmware.ResendRequests(), 5);
    EXPECT_EQ(view.LogStartingWith("Sending:M105").size(), 1u);  // the connection's: no probe was needed
}

TEST_F(FlowControlTest, HaltedFirmwareStopsTheJobAtOnceWithItsWords) {
    FirmwareSimulator::Options options;
    options.baud = 115200;
    options.haltAfterAccepted = 100;
    FirmwareSimulator firmware(options);
    StartJobOn(firmware, MakeJob(500));
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return !serial->IsPrinting(); }, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_NE(serial->StopReason().find("Printer halted. kill() called!"), std::string::npos) << serial->StopReason();
    EXPECT_EQ(finishPrintCalls, 0);
}

// A zero byte after every reply, so that most chunks hold one between two
// replies: no reply may be lost with it (each lost "ok" would cost a probe).
TEST_F(FlowControlTest, ZeroBytesBetweenRepliesLoseNoReply) {
    FirmwareSimulator::Options options;
    options.zeroAfterReplies = true;
    options.corruptShare = 0.02;
    options.seed = 6;
    FirmwareSimulator firmware(options);
    std::vector<std::string> job = MakeJob(400);
    RunJob(firmware, job, 30000);
    ExpectAcceptedInOrder(firmware, job);
    EXPECT_EQ(view.LogStartingWith("Sending:M105").size(), 1u);  // the connection's: no probe was needed
}

TEST_F(FlowControlTest, EmptyJobEndsOnceTheResetIsAcknowledged) {
    FirmwareSimulator firmware;
    RunJob(firmware, {}, 10000);
    EXPECT_EQ(serial->LineCount(), 0u);
}

}  // namespace
