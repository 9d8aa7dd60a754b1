#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <memory>
#include <mutex>

#include "ProtocolFixture.h"
#include "printer/WireFormat.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Folds the bytes together with exclusive or, the checksum behind the star of a numbered line. The
// caller passes everything before the star, including the space: "N5 G1 X10 " gives 116. The loop
// variable is unsigned so that a byte above 127 cannot turn the sum negative.
int XorOf(const std::string& text) {
    int sum = 0;
    for (unsigned char c : text) sum ^= c;
    return sum;
}

// GoogleTest builds a new fixture for each test, so no connection, log entry or line counter
// carries over from one test to the next.
class RepRapSerialTest : public ProtocolFixture {};

TEST_F(RepRapSerialTest, GreetingCompletesTheConnection) {
    FirmwareSimulator::Options options;
    options.greeting = true;
    FirmwareSimulator firmware(options);
    serial->Connect(firmware.SlavePath(), 115200);
    ASSERT_TRUE(serial->WaitForConnection(5000));
    EXPECT_TRUE(serial->IsConnected());
    EXPECT_FALSE(serial->IsConnecting());
    ASSERT_FALSE(view.LogStartingWith("Connecting to port: " + firmware.SlavePath() + " at speed 115200").empty());
    // The button state is polled because the view may hear of the connection later than the thread
    // waiting in WaitForConnection.
    ASSERT_TRUE(view.WaitFor(3000, [](const ViewRecorder& v) {
        return !v.connectButtons.empty() && v.connectButtons.back();
    }));
    auto start = view.LogStartingWith("Received: start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_FALSE(start[0].isError);
}

TEST_F(RepRapSerialTest, TemperatureReplyCompletesTheConnectionAndShowsTheTemperature) {
    FirmwareSimulator::Options options;
    options.temperature = 185.5f;
    FirmwareSimulator firmware(options);  // no greeting, replies end in "\n" alone
    ConnectTo(firmware);
    ASSERT_TRUE(view.WaitFor(3000, [](const ViewRecorder& v) { return !v.currentTemp.empty(); }));
    EXPECT_EQ(view.CurrentTemp(), "185.5 /0.0");
    auto received = view.LogStartingWith("Received:ok T:185.5 /0.0 with parameter 185.5 /0.0");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(received[0].isError);
    // The single M105 is the one ConnectTo sends, so connecting adds no command of its own.
    EXPECT_EQ(firmware.ManualCommands(), std::vector<std::string>{"M105"});
}

TEST_F(RepRapSerialTest, WireExamplesArriveAtTheFirmwareStartingWithTheirNWord) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    // The text from the semicolon on is cut off and exactly one space stays before the star, just
    // as for "M110", which is passed in without a trailing space.
    serial->SendNumbered("G1 X10 ;move", 5);
    ASSERT_TRUE(WaitForWireLines(firmware, 2));
    std::vector<std::string> lines = WireLines(firmware);
    EXPECT_EQ(lines[0], "N-1 M110 *" + std::to_string(XorOf("N-1 M110 ")));
    EXPECT_EQ(lines[1], "N5 G1 X10 *116");
    // WireLines strips the carriage return, so the raw bytes are compared as well: they show that
    // each line ends in CR LF and that nothing comes before the first N word.
    EXPECT_EQ(firmware.ReceivedBytes(), lines[0] + "\r\n" + lines[1] + "\r\n");
    EXPECT_EQ(view.LogStartingWith("SendData:N5 G1 X10 *116").size(), 1u);
}

TEST_F(RepRapSerialTest, NumberedLinesNeedAConnectionUnnumberedOnesDoNot) {
    FirmwareSimulator firmware(Mute());
    serial->Connect(firmware.SlavePath(), 115200);
    // The port is open but no reply has come, so this line is dropped and not queued. It is handed
    // over before M80 on purpose: had it been sent, it would stand in front of M80 in RawLines.
    serial->SendNumbered("G1 X1", 0);
    serial->SendNow("M80");
    ASSERT_TRUE(firmware.WaitForRawLines(1, 3000));
    EXPECT_EQ(firmware.RawLines(), std::vector<std::string>{"M80"});
    EXPECT_EQ(view.LogStartingWith("Sending:M80 ").size(), 1u);
}

// One run of the scaling test: the factor set in the view, the command handed to the connection
// and the form it must have on the wire.
struct MultiplierCase {
    float multiplier;
    const char* text;
    const char* sent;  // the command between the N word and the star
};

class SpeedMultiplierOnTheWire : public ProtocolFixture,
                                 public testing::WithParamInterface<MultiplierCase> {};

TEST_P(SpeedMultiplierOnTheWire, ScalesTheFeedRateOfNumberedLines) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    view.multiplier = GetParam().multiplier;
    serial->SendNumbered(GetParam().text, 0);
    serial->SendNow(GetParam().text);  // manual commands are never scaled
    // Three lines are the reset, the numbered command and the manual one, at indexes 0, 1 and 2.
    ASSERT_TRUE(WaitForWireLines(firmware, 3));
    std::string expected = std::string("N0 ") + GetParam().sent + " *";
    // The expected text ends in the star, which the checksum leaves out, hence the cut of one
    // character. With factor 2, "G1 X5 F1500" becomes "N0 G1 X5 F3000 *" and the sum covers "N0 G1
    // X5 F3000 ".
    EXPECT_EQ(WireLines(firmware)[1], expected + std::to_string(XorOf(expected.substr(0, expected.size() - 1))));
    EXPECT_EQ(WireLines(firmware)[2], GetParam().text);
}

// The cases put the F word in the middle, at the end and before the X word, since the new number
// must replace only the old one and leave its neighbours alone. With factor 0.5, F9000 becomes
// F4500.
INSTANTIATE_TEST_SUITE_P(Cases, SpeedMultiplierOnTheWire,
                         testing::Values(MultiplierCase{2, "G1 X5 F1500 E1", "G1 X5 F3000 E1"},
                                         MultiplierCase{2, "G1 X5 F1500", "G1 X5 F3000"},
                                         MultiplierCase{1, "G1 X5 F1500", "G1 X5 F1500"},
                                         MultiplierCase{0.5f, "G0 F9000 X1", "G0 F4500 X1"}));

TEST_F(RepRapSerialTest, NoWindowMeansNoSpeedMultiplier) {
    FirmwareSimulator firmware(Mute());
    // The view is taken away before connecting, so that the connection's first log lines already
    // take the other route.
    serial->SetView(nullptr);
    // Shared with the serial threads, which may still hold a copy of the
    // function after the test has ended.
    struct Collected {
        std::mutex mutex;
        std::string lines;
    };
    auto collected = std::make_shared<Collected>();
    // The function holds its own shared pointer by value, which keeps the mutex and the text alive
    // for as long as a copy of it exists.
    serial->SetUnviewedLog([collected](const std::string& line) {
        std::lock_guard<std::mutex> lock(collected->mutex);
        collected->lines += line;
    });
    // The capture has to start before ConnectToMute, or output written while connecting would be
    // missed.
    testing::internal::CaptureStdout();
    ConnectToMute(firmware);
    serial->SendNumbered("G1 X5 F1500", 0);
    ASSERT_TRUE(WaitForWireLines(firmware, 2));
    std::string out = testing::internal::GetCapturedStdout();
    std::string unviewed;
    {
        std::lock_guard<std::mutex> lock(collected->mutex);
        unviewed = collected->lines;
    }
    // With no view to ask for a factor, F1500 goes out unchanged.
    EXPECT_EQ(WireLines(firmware)[1], "N0 G1 X5 F1500 *" + std::to_string(XorOf("N0 G1 X5 F1500 ")));
    // Without a window the log goes to the front end's unviewed log; the
    // connection itself writes nothing.
    EXPECT_EQ(out, "");
    EXPECT_NE(unviewed.find(" Send >>Received: start\n"), std::string::npos) << unviewed;
    EXPECT_NE(unviewed.find(" Send >>SendData:N0 G1 X5 F1500 *"), std::string::npos) << unviewed;
}

struct LineEndCase {
    // Used as the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores and wants each name to be unique.
    const char* name;
    const char* end;
};

class ReplyLineEnds : public ProtocolFixture, public testing::WithParamInterface<LineEndCase> {};

TEST_P(ReplyLineEnds, EachEndsAReply) {
    FirmwareSimulator firmware(Mute());
    serial->Connect(firmware.SlavePath(), 115200);
    // The reply goes through the device and the connection's own reading, not through Reply, so
    // the line end is met as it would be on a real port.
    firmware.SendRaw(std::string("T:201.5") + GetParam().end);
    ASSERT_TRUE(serial->WaitForConnection(3000));
    EXPECT_TRUE(serial->IsConnected());
    ASSERT_TRUE(view.WaitFor(3000, [](const ViewRecorder& v) { return !v.currentTemp.empty(); }));
    EXPECT_EQ(view.CurrentTemp(), "201.5");
    // Nothing may stay behind: a lone carriage return ends the reply without waiting for a line
    // feed, and the line feed of a CR LF pair does not start a new one.
    EXPECT_EQ(serial->InBuffer(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyLineEnds,
                         testing::Values(LineEndCase{"LineFeed", "\n"}, LineEndCase{"CrLf", "\r\n"},
                                         LineEndCase{"CarriageReturn", "\r"}),
                         [](const testing::TestParamInfo<LineEndCase>& info) { return info.param.name; });

TEST_F(RepRapSerialTest, OkSplitOverTwoChunksIsHandledOnceWhenItsLineEndArrives) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    serial->StartJob(std::vector<std::string>(10, "G1 X1"));
    for (int i = 0; i < 4; ++i) serial->SendNextLine();
    ASSERT_EQ(serial->NextLine(), 4);
    firmware.SendRaw("o");
    // Waiting until the "o" is in the buffer makes sure that the two halves really arrive as
    // separate chunks.
    ASSERT_TRUE(WaitUntil([&] { return serial->InBuffer() == "o"; }));
    EXPECT_EQ(serial->NextLine(), 4);
    firmware.SendRaw("k\r\n");
    ASSERT_TRUE(WaitForWireLines(firmware, 6));
    EXPECT_EQ(serial->NextLine(), 5);
    EXPECT_EQ(serial->Unacknowledged(), 4);
    EXPECT_EQ(SentNumbers(firmware), (std::vector<int>{0, 1, 2, 3, 4}));
}

// One reply line with its expected effects. Being logged as an error and marking the connection
// are independent: "huh? G999" does both.
struct ReplyCase {
    const char* line;
    const char* logged;  // text of the log line, "" for none
    bool isError;
    bool connects;
};

class ReplyTable : public ProtocolFixture, public testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTable, LogsAndMarksTheConnection) {
    // No port is opened here; the reply goes straight into the parser, so the log holds nothing
    // but what this one line caused.
    Reply(std::string(GetParam().line) + "\n");
    EXPECT_EQ(serial->IsConnected(), GetParam().connects);
    std::vector<ViewRecorder::LogEntry> log = view.Log();
    if (*GetParam().logged == 0) {
        EXPECT_TRUE(log.empty());
        return;
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(ViewRecorder::Text(log[0].line), std::string(GetParam().logged) + "\n");
    EXPECT_EQ(log[0].isError, GetParam().isError);
}

const std::string Stars = "**************************************";

// In this table only "Error:" and "okay" leave the connection unmarked; "okay" shows that
// beginning with "ok" is not enough to be an acknowledgement. The parameter is the text behind the
// recognised part, so "huh? G999" yields 999, while "Resend: 3" keeps the space before its 3. A
// blank in front of "T:" does not reach the log.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyTable,
    testing::Values(
        ReplyCase{"ok", "", false, true},
        ReplyCase{"T:20.5 B:60", "Received:T:20.5 B:60 with parameter 20.5 B:60", false, true},
        ReplyCase{"start", "Received: start", false, true},
        ReplyCase{"E: 3", "Received:E: 3 with parameter 3", false, true},
        ReplyCase{"ok T:21.0 /0.0", "Received:ok T:21.0 /0.0 with parameter 21.0 /0.0", false, true},
        ReplyCase{"ok 12", "Received:ok 12 with parameter 12**************************************", true,
                  true},
        ReplyCase{"huh? G999", "Received:huh? G999 with parameter 999", true, true},
        ReplyCase{"huh? ", "Received:huh?  with parameter ", true, true},
        ReplyCase{"Resend: 3", "Received:Resend: 3 with parameter  3", true, true},
        ReplyCase{"[FIRMWARE WARNING] invalid M-Code received: M999",
                  "Received:[FIRMWARE WARNING] invalid M-Code received: M999 with parameter 999", true, true},
        ReplyCase{"Error:checksum mismatch, Last Line: 4", "Received:Error:checksum mismatch, Last Line: 4 ",
                  true, false},
        ReplyCase{"okay", "Received:okay ", true, false},
        // What a stock firmware prints in passing is news, not an error.
        ReplyCase{"busy: processing", "Received:busy: processing", false, true},
        ReplyCase{"X:75.00 Y:75.00 Z:0.00 E:0.00 Count X:6000 Y:6000 Z:0",
                  "Received:X:75.00 Y:75.00 Z:0.00 E:0.00 Count X:6000 Y:6000 Z:0", false, true},
        ReplyCase{" T:250.00 /0.00 B:100.00 /0.00 @:0 B@:0",
                  "Received:T:250.00 /0.00 B:100.00 /0.00 @:0 B@:0 with parameter 250.00 /0.00 B:100.00 /0.00 @:0 B@:0",
                  false, true}));

TEST_F(RepRapSerialTest, EchoLinesGoToTheEchoLog) {
    Reply("Echo:G1 X10\n");
    EXPECT_TRUE(view.Log().empty());
    ASSERT_EQ(view.Echoes().size(), 1u);
    EXPECT_EQ(ViewRecorder::Text(view.Echoes()[0]), "Echo:G1 X10\n");
    EXPECT_NE(view.Echoes()[0].find(" Echo >>"), std::string::npos);
    // An echo is kept out of the main log but still proves that a firmware is there, so it
    // completes the connection.
    EXPECT_TRUE(serial->IsConnected());
}

TEST_F(RepRapSerialTest, EchoLinesInAnyCaseGoToTheEchoLog) {
    // Two replies in one chunk are handled separately. The prefix is recognised in any case and
    // logged as "Echo:", while the rest of the text stays as it came, including a "busy:" that
    // would otherwise be handled as a reply of its own.
    Reply("echo:busy: processing\nECHO:Unknown command: \"*121\"\n");
    EXPECT_TRUE(view.Log().empty());
    ASSERT_EQ(view.Echoes().size(), 2u);
    EXPECT_EQ(ViewRecorder::Text(view.Echoes()[0]), "Echo:busy: processing\n");
    EXPECT_EQ(ViewRecorder::Text(view.Echoes()[1]), "Echo:Unknown command: \"*121\"\n");
}

TEST_F(RepRapSerialTest, TemperatureReportsWhileHeatingShowTheTemperature) {
    Reply(" T:187.50 /200.00 B:60.00 /60.00 @:127 B@:0\n");
    EXPECT_EQ(view.CurrentTemp(), "187.50 /200.00 B:60.00 /60.00 @:127 B@:0");
    std::vector<TemperatureReading> readings = view.Temperatures();
    // One report gives one reading, split into nozzle, nozzle target, bed and bed target; the
    // fields behind "@:" appear only in the text shown.
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].nozzle, 187.5);
    EXPECT_EQ(readings[0].nozzleTarget, 200.0);
    EXPECT_EQ(readings[0].bed, 60.0);
    EXPECT_EQ(readings[0].bedTarget, 60.0);
}

// A report whose numbers cannot be read still shows its text, and adds no reading.
TEST_F(RepRapSerialTest, AnUnreadableTemperatureReportAddsNoReading) {
    Reply("T:?? /?? B:\nok T:\n");
    EXPECT_EQ(view.CurrentTemp(), "");
    EXPECT_TRUE(view.Temperatures().empty());
    // The numbers matter only for the reading: a report without any still counts as an answer and
    // marks the connection.
    EXPECT_TRUE(serial->IsConnected());
}

// The simulator reports its bed once asked to; the bed target set with
// M140 comes back in the next reply's reading.
TEST_F(RepRapSerialTest, TheBedTargetComesBackInTheReading) {
    FirmwareSimulator::Options options;
    options.temperature = 190.0f;
    options.bedTemperature = 58.5f;
    FirmwareSimulator firmware(options);
    ConnectTo(firmware);
    serial->SendNow("M140 S60");
    serial->SendNow("M105");
    ASSERT_TRUE(view.WaitFor(3000, [](const ViewRecorder& v) {
        // ConnectTo has already had an M105 answered, so a reading with another bed target may be
        // there first. The condition therefore looks for the target of 60 and not just for any
        // reading.
        return !v.temperatures.empty() && v.temperatures.back().bedTarget == 60.0;
    })) << view.CurrentTemp();
    TemperatureReading reading = view.Temperatures().back();
    EXPECT_EQ(reading.nozzle, 190.0);
    EXPECT_EQ(reading.bed, 58.5);
    EXPECT_EQ(view.CurrentTemp(), "190.0 /0.0 B:58.5 /60.0");
}

TEST_F(RepRapSerialTest, ControlCodeOneIsLoggedAndDropped) {
    // The hex escape ends at the z, which is no hex digit, so the bytes are code 1 followed by
    // "zok T:1". The temperature behind it must still be read.
    Reply("\x01zok T:1\n");
    auto control = view.LogStartingWith("Recieved a Ctrl character");
    ASSERT_EQ(control.size(), 1u);
    EXPECT_TRUE(control[0].isError);
    EXPECT_EQ(view.CurrentTemp(), "1");
}

// Line 2 rejected with 4 lines on the way: lines 0 and 1 were taken and are
// still answered; line 3 may have been flushed or bring its own request.
// The host waits for both answers and a quiet moment, then sends line 2
// alone, and one line at a time from then on.
TEST_F(RepRapSerialTest, ResendWaitsForTheLinesOnTheWayThenSendsTheLineAlone) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    serial->StartJob(std::vector<std::string>(20, "G1 X1"));
    for (int i = 0; i < 4; ++i) serial->SendNextLine();
    Reply("Resend: 2\nok\n");
    EXPECT_EQ(serial->Unacknowledged(), 3);  // 0 and 1 still due, 3 unknown
    Reply("ok\nok\n");
    EXPECT_EQ(serial->NextLine(), 4);        // nothing sent yet
    Reply("Resend: 2\nok\n");              // line 3's own request
    ASSERT_TRUE(WaitUntil([&] { return serial->NextLine() == 3; }));
    EXPECT_EQ(serial->Unacknowledged(), 1);
    Reply("ok\n");
    EXPECT_EQ(serial->NextLine(), 4);
    EXPECT_EQ(serial->Unacknowledged(), 1);
    ASSERT_TRUE(WaitForWireLines(firmware, 7));
    EXPECT_EQ(SentNumbers(firmware), (std::vector<int>{0, 1, 2, 3, 2, 3}));
}

TEST_F(RepRapSerialTest, RepeatedRequestFromALineOnTheWayIsNoNewOne) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    serial->StartJob(std::vector<std::string>(20, "G1 X1"));
    for (int i = 0; i < 2; ++i) serial->SendNextLine();
    Reply("Resend: 0\nok\n");  // line 1 was on the way behind it
    Reply("Resend: 0\nok\n");  // its request: after a quiet moment line 0 goes again
    ASSERT_TRUE(WaitForWireLines(firmware, 4));
    EXPECT_EQ(SentNumbers(firmware), (std::vector<int>{0, 1, 0}));
    Reply("Resend: 0\nok\n");  // the line sent again was rejected too
    ASSERT_TRUE(WaitForWireLines(firmware, 5));
    EXPECT_EQ(SentNumbers(firmware), (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(serial->NextLine(), 1);
}

TEST_F(RepRapSerialTest, ResendForALineNeverSentIsIgnored) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    serial->StartJob(std::vector<std::string>(20, "G1 X1"));
    for (int i = 0; i < 4; ++i) serial->SendNextLine();
    for (const char* noise : {"Resend: 7\nok\n", "Resend: -3\nok\n", "Resend: 99999999999999\nok\n", "Resend: x\nok\n"}) {
        Reply(noise);
        EXPECT_EQ(serial->NextLine(), 4) << noise;
        EXPECT_EQ(serial->Unacknowledged(), 4) << noise;
    }
    EXPECT_TRUE(serial->IsPrinting());
}

// Every acknowledgement sends on: a probe's "ok T:" may be the only answer
// that comes.
TEST_F(RepRapSerialTest, OkWithTextAcknowledgesAndSendsOn) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    serial->StartJob(std::vector<std::string>(20, "G1 X1"));
    for (int i = 0; i < 4; ++i) serial->SendNextLine();
    Reply("ok 5\n");
    EXPECT_EQ(serial->NextLine(), 5);
    EXPECT_EQ(serial->Unacknowledged(), 4);
    EXPECT_EQ(view.LogStartingWith("Received:ok 5").size(), 1u);
    EXPECT_TRUE(view.LogStartingWith("Received:ok 5")[0].isError);
}

TEST_F(RepRapSerialTest, AtMostFourCommandsGoOutUnacknowledged) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    // The number behind the semicolon tells the six commands apart on the wire; manual commands
    // keep their comments, unlike numbered lines.
    for (int i = 0; i < 6; ++i) serial->SendNow("M105 ;" + std::to_string(i));
    EXPECT_EQ(serial->Unacknowledged(), 4);
    EXPECT_EQ(serial->Waiting(), 2u);
    ASSERT_TRUE(WaitForWireLines(firmware, 5));
    Reply("ok T:20\n");
    EXPECT_EQ(serial->Waiting(), 1u);
    EXPECT_EQ(serial->Unacknowledged(), 4);
    // A numbered reset waits behind the commands queued before it.
    serial->SendNumbered("M110", -1);
    // Two acknowledgements free two places, taken in order by "M105 ;5" and the reset. That makes
    // eight wire lines: the first reset, six M105 and this one.
    Reply("ok\nok\n");
    EXPECT_EQ(serial->Waiting(), 0u);
    ASSERT_TRUE(WaitForWireLines(firmware, 8));
    std::vector<std::string> lines = WireLines(firmware);
    EXPECT_EQ(lines[5], "M105 ;4");
    EXPECT_EQ(lines[6], "M105 ;5");
    // Nine characters cover "N-1 M110 " and leave out the checksum.
    EXPECT_EQ(lines[7].substr(0, 9), "N-1 M110 ");
}

// A firmware reads nothing while a move waits for its planner: what it has
// not answered must fit its 128-byte receive buffer.
TEST_F(RepRapSerialTest, UnansweredBytesStayWithinTheReceiveBuffer) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    std::string text = "M117 " + std::string(50, 'x');  // 56 bytes with the line end
    for (int i = 0; i < 4; ++i) serial->SendNow(text);
    // Two commands take 112 bytes and a third would make 168, above 128, so the byte limit stops
    // the sending before the limit of four commands does.
    EXPECT_EQ(serial->Unacknowledged(), 2);
    EXPECT_EQ(serial->Waiting(), 2u);
    Reply("ok\n");
    EXPECT_EQ(serial->Unacknowledged(), 2);
    EXPECT_EQ(serial->Waiting(), 1u);
    // A command longer than the buffer still goes, alone.
    Reply("ok\nok\nok\n");
    serial->SendNow("M117 " + std::string(200, 'y'));
    EXPECT_EQ(serial->Unacknowledged(), 1);
    serial->SendNow("M105");
    // Only one command is out, but it alone exceeds the buffer, so even a short M105 has to wait
    // for its answer.
    EXPECT_EQ(serial->Waiting(), 1u);
    ASSERT_TRUE(WaitForWireLines(firmware, 5));
}

TEST_F(RepRapSerialTest, PrintDoneWhenTheLastLineIsAcknowledged) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    serial->StartJob({"G1 X1", "G1 X2"});
    // The job has two lines; the two calls past its end send nothing, as the numbers checked at
    // the end show.
    for (int i = 0; i < 4; ++i) serial->SendNextLine();
    Reply("ok\n");
    EXPECT_TRUE(serial->IsPrinting());
    Reply("ok\n");
    // The end of the job is waited for, since it need not be complete when Reply returns.
    ASSERT_TRUE(WaitUntil([&] { return !serial->IsPrinting(); }));
    ASSERT_TRUE(view.WaitFor(3000, [](const ViewRecorder& v) { return v.printsFinished == 1; }));
    EXPECT_EQ(view.ProgressLabel(), "Print done");
    EXPECT_EQ(serial->LineCount(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return finishPrintCalls == 1; }));
    // A request after the end has no job to rewind.
    Reply("Resend: 1\nok\n");
    EXPECT_FALSE(serial->IsPrinting());
    ASSERT_TRUE(WaitForWireLines(firmware, 3));
    EXPECT_EQ(SentNumbers(firmware), (std::vector<int>{0, 1}));
}

// The temperature poll's "M105" went out behind the last line: the job ends
// on the last line's "ok", and the poll's answer after it changes nothing.
TEST_F(RepRapSerialTest, JobEndsBeforeTheTemperatureReportBehindIt) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    serial->StartJob({"G1 X1", "G1 X2"});
    for (int i = 0; i < 4; ++i) serial->SendNextLine();
    serial->SendNow("M105");
    Reply("ok\n");
    EXPECT_TRUE(serial->IsPrinting());
    Reply("ok\n");
    ASSERT_TRUE(WaitUntil([&] { return !serial->IsPrinting(); }));
    Reply("ok T:21.0 /0.0\n");
    ASSERT_TRUE(view.WaitFor(3000, [](const ViewRecorder& v) { return v.printsFinished == 1; }));
    EXPECT_EQ(view.ProgressLabel(), "Print done");
    EXPECT_EQ(serial->LineCount(), 0u);
    EXPECT_EQ(serial->Unacknowledged(), 0);
    EXPECT_TRUE(WaitUntil([&] { return finishPrintCalls == 1; }));
}

// Paused while the poll was unanswered: Continue finds a command in flight,
// and the reply to the poll is the last acknowledgement.
TEST_F(RepRapSerialTest, JobEndsAfterContinueWhenThePollIsAnsweredLast) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    serial->StartJob({"G1 X1"});
    serial->SendNextLine();
    serial->Pause();
    serial->SendNow("M105");
    Reply("ok\n");
    serial->Resume();
    Reply("ok T:21.0 /0.0\n");
    ASSERT_TRUE(WaitUntil([&] { return !serial->IsPrinting(); }));
    EXPECT_TRUE(WaitUntil([&] { return finishPrintCalls == 1; }));
}

// A temperature poll at the fastest interval the window allows keeps the
// line busy; that traffic is no resend request and must not hold the job.
TEST_F(RepRapSerialTest, JobEndsWhileTheTemperaturePollKeepsTheLineBusy) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    serial->StartJob({"G1 X1"});
    serial->SendNextLine();
    Reply("ok\n");
    // At most 100 rounds of 100 ms, about ten seconds, bound the test if the job never ends. Each
    // round leaves nothing unanswered, so only the traffic itself could hold the job back.
    for (int poll = 0; poll < 100 && serial->IsPrinting(); ++poll) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        serial->SendNow("M105");
        Reply("ok T:21.0 /0.0\n");
    }
    EXPECT_FALSE(serial->IsPrinting());
    EXPECT_TRUE(WaitUntil([&] { return finishPrintCalls == 1; }));
}

TEST_F(RepRapSerialTest, PauseWithFourLinesInFlightAndContinueWithOne) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    serial->StartJob(std::vector<std::string>(20, "G1 X1"));
    for (int i = 0; i < 4; ++i) serial->SendNextLine();
    serial->Pause();
    // While paused, the four answers bring the count to 0 without releasing a line.
    Reply("ok\nok\nok\nok\n");
    EXPECT_EQ(serial->NextLine(), 4);
    EXPECT_EQ(serial->Unacknowledged(), 0);
    serial->Resume();
    EXPECT_EQ(serial->NextLine(), 5);
    EXPECT_EQ(serial->Unacknowledged(), 1);
    Reply("ok\n");
    EXPECT_EQ(serial->NextLine(), 9);
    ASSERT_TRUE(WaitForWireLines(firmware, 10));
    EXPECT_EQ(SentNumbers(firmware), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(RepRapSerialTest, ConnectTimesOutAfterFiveSecondsOfSilence) {
    FirmwareSimulator firmware(Mute());
    int polls = 0;
    serial->SetTemperaturePoll([&] { ++polls; });
    serial->Connect(firmware.SlavePath(), 115200);
    EXPECT_TRUE(serial->IsConnecting());
    EXPECT_EQ(serial->TimeoutId(), 1);
    // The timers are run with a time in the future, so the test passes five seconds without
    // waiting for them. At 1.5 seconds only the temperature poll has come due.
    timers.RunDue(Clock::now() + std::chrono::milliseconds(1500));
    EXPECT_EQ(polls, 1);
    EXPECT_TRUE(serial->IsConnecting());
    timers.RunDue(Clock::now() + std::chrono::milliseconds(5500));
    EXPECT_FALSE(serial->IsConnecting());
    EXPECT_FALSE(serial->IsConnected());
    auto timedOut = view.LogStartingWith("Connection attempt timed out");
    ASSERT_EQ(timedOut.size(), 1u);
    EXPECT_FALSE(timedOut[0].isError);
    EXPECT_FALSE(view.ConnectButtons().back());
    EXPECT_FALSE(serial->WaitForConnection(1));
}

TEST_F(RepRapSerialTest, OnlyTheLatestAttemptsTimeoutActs) {
    FirmwareSimulator::Options options;
    options.greeting = true;
    FirmwareSimulator firmware(options);
    serial->Connect(firmware.SlavePath(), 115200);
    serial->Connect(firmware.SlavePath(), 115200);  // still connecting: nothing happens
    EXPECT_EQ(view.LogStartingWith("Connecting to port: ").size(), 1u);
    ASSERT_TRUE(serial->WaitForConnection(5000));
    serial->Connect(firmware.SlavePath(), 115200);  // connected: reopens
    EXPECT_EQ(view.LogStartingWith("Connecting to port: ").size(), 2u);
    // The call made while connecting took no number, so the reopening is attempt 2.
    EXPECT_EQ(serial->TimeoutId(), 2);
    ASSERT_TRUE(serial->WaitForConnection(5000));
    EXPECT_TRUE(serial->IsConnected());
    // Six seconds on, the first attempt's timeout is out of date and the second finds its
    // connection made; neither may close the port.
    timers.RunDue(Clock::now() + std::chrono::seconds(6));
    EXPECT_TRUE(serial->IsConnected());
    EXPECT_TRUE(view.LogStartingWith("Connection attempt timed out").empty());
}

TEST_F(RepRapSerialTest, OpenFailureIsLoggedAndEndsTheAttempt) {
    serial->Connect("/dev/vexilo-no-such-port", 19200);
    EXPECT_FALSE(serial->IsConnecting());
    EXPECT_FALSE(serial->WaitForConnection(5000));
    auto failure = view.LogStartingWith("Exception: ");
    ASSERT_EQ(failure.size(), 1u);
    EXPECT_TRUE(failure[0].isError);
    std::string text = ViewRecorder::Text(failure[0].line);
    // The beginning of the message depends on the system's error text, so only the last 27
    // characters are compared: the colon, the path, a space and the line feed.
    EXPECT_EQ(text.substr(text.size() - 27), ":/dev/vexilo-no-such-port \n");
    // A timer left behind by the failed attempt could later act on a new one.
    EXPECT_EQ(timers.PendingCount(), 0u);
    EXPECT_FALSE(view.ConnectButtons().back());
}

TEST_F(RepRapSerialTest, DisconnectSwitchesThePowerOffAndEndsTheJob) {
    FirmwareSimulator firmware;
    ConnectTo(firmware);
    serial->StartJob({"G1 X1"});
    serial->Disconnect();
    EXPECT_FALSE(serial->IsConnected());
    EXPECT_FALSE(serial->IsPrinting());
    EXPECT_EQ(serial->LineCount(), 0u);
    EXPECT_EQ(serial->NextLine(), 0);
    // The two commands are ConnectTo's M105 and the M81 of Disconnect, which must therefore be
    // written before the port is closed.
    ASSERT_TRUE(firmware.WaitForManualCommands(2, 3000));
    EXPECT_EQ(firmware.ManualCommands().back(), "M81");
    EXPECT_TRUE(view.WaitFor(3000, [](const ViewRecorder& v) { return !v.connectButtons.back(); }));
}

TEST_F(RepRapSerialTest, GarbageFromTheLineNeverStopsTheReplies) {
    FirmwareSimulator firmware(Mute());
    serial->Connect(firmware.SlavePath(), 115200);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 20000; ++i) noise += static_cast<char>(random() % 256);
    firmware.SendRaw(noise);
    // The leading line feed ends whatever unfinished line the noise left, so that the report
    // stands on a line of its own.
    firmware.SendRaw("\nT:42.0\n");
    ASSERT_TRUE(view.WaitFor(5000, [](const ViewRecorder& v) { return v.currentTemp == "42.0"; }));
    // The buffer stays below 4096 bytes although 20000 were sent: input without a line end may not
    // pile up without limit.
    EXPECT_LT(serial->InBuffer().size(), 4096u);
}

TEST_F(RepRapSerialTest, LogLinesCarryTheLineLimit) {
    settings.LogLinesKept = 150;
    // The connection is told about the changed record before the next line is logged, as in the
    // other tests that alter settings after the fixture was built.
    serial->LogSettingsChanged();
    serial->LogLine("one\r\ntwo", true);
    auto log = view.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].linesKept, 150);
    EXPECT_TRUE(log[0].isError);
    // The carriage return and the line feed each become one space, hence the two between the
    // words, so one entry stays one line in the log.
    EXPECT_EQ(ViewRecorder::Text(log[0].line), "one  two\n");
}

TEST_F(RepRapSerialTest, DebugLevelIsSentAsM111) {
    FirmwareSimulator firmware(Mute());
    ConnectToMute(firmware);
    serial->SetDebugMask(5);
    serial->SendDebugLevel();
    ASSERT_TRUE(WaitForWireLines(firmware, 2));
    // The level goes out as a manual command, without an N word or a checksum.
    EXPECT_EQ(WireLines(firmware)[1], "M111 S5");
}

class LogFileTest : public ProtocolFixture {
protected:
    // A member of the derived class is destroyed before those of the fixture, so the folder goes
    // while the connection still exists.
    TempDir folder;
};

TEST_F(LogFileTest, TruncatedWhenPrintsClearTheLogAppendedOtherwise) {
    std::string path = folder.file("Vexilo.log");
    WriteFileBytes(path, "old line\n");
    settings.FileLogginEnabled = true;
    settings.ClearLogfilesWhenPrintStarts = true;
    serial->LogSettingsChanged();
    serial->SetLogFileName(path);
    serial->LogLine("first", false);
    serial->LogEcho("Echo:second");
    // The connection is still alive here, so each line must be readable in the file as soon as it
    // has been logged.
    std::string content = ReadFileBytes(path);
    EXPECT_EQ(content.find("old line"), std::string::npos);
    // The first line survives the second, so the file is emptied once when it is opened and not at
    // each write.
    EXPECT_NE(content.find(" Send >>first\n"), std::string::npos);
    EXPECT_NE(content.find(" Echo >>Echo:second\n"), std::string::npos);

    // A second connection opens the same path afresh with clearing switched off; the earlier lines
    // must remain in front of its own.
    RepRapSerial appending;
    ProcessController keep;
    keep.FileLogginEnabled = true;
    keep.ClearLogfilesWhenPrintStarts = false;
    appending.SetSettings(&keep);
    appending.SetView(&view);
    appending.SetLogFileName(path);
    appending.LogLine("third", false);
    content = ReadFileBytes(path);
    EXPECT_NE(content.find(" Send >>first\n"), std::string::npos);
    EXPECT_NE(content.find(" Send >>third\n"), std::string::npos);
}

TEST_F(LogFileTest, FileThatCannotBeOpenedIsTriedAgainWithTheNextLine) {
    // The folder "later" does not exist yet, so the first attempt to open the file fails.
    std::string path = folder.file("later/Vexilo.log");
    settings.FileLogginEnabled = true;
    serial->LogSettingsChanged();
    serial->SetLogFileName(path);
    serial->LogLine("lost", false);
    EXPECT_EQ(view.Log().size(), 1u);  // the window still shows it
    std::filesystem::create_directory(folder.file("later"));
    serial->LogLine("kept", false);
    std::string content = ReadFileBytes(path);
    // The line logged during the failure is not kept for later; only the new attempt's line
    // reaches the file.
    EXPECT_EQ(content.find("lost"), std::string::npos);
    EXPECT_NE(content.find(" Send >>kept\n"), std::string::npos);
}

TEST_F(LogFileTest, NothingIsWrittenWhenFileLoggingIsOff) {
    std::string path = folder.file("Vexilo.log");
    // The fixture has switched file logging off, and giving a name alone must not create the file.
    serial->SetLogFileName(path);
    serial->LogLine("not in a file", false);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
