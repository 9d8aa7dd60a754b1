/*
 * Runs the print command against a simulated printer and compares what the firmware took in with
 * what the job file holds. Most tests write job.gcode into the fixture's folder, start the
 * simulator, print to its port and then ask it for the numbered lines it accepted. JobText builds
 * the jobs, ExpectedCommands works out which commands of a job must arrive, and
 * JobCommandsReceived gives those that did. Tests that must act in the middle of a print fork the
 * program themselves instead of using RunCli, which returns only when the command has ended.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/CliRunner.h"
#include "support/TempDir.h"
#include "support/firmware/FirmwareSimulator.h"

namespace {

// A job file with comments, an empty line and a carriage return or two.
std::string JobText(int moves) {
    // A job of n moves holds n + 3 commands: G21, G90, the moves and M84. Move 0 gets both extras,
    // a trailing comment with a carriage return and then a comment line and an empty line; the
    // first comes back every 50 moves, the second every 97.
    std::string text = "; a job for the print command\nG21\nG90\n";
    for (int i = 0; i < moves; ++i) {
        text += "G1 X" + std::to_string(i % 200) + " Y" + std::to_string(i % 7) + " E0.5 F1500";
        text += i % 50 == 0 ? " ; layer\r\n" : "\n";
        if (i % 97 == 0) text += ";comment\n\n";
    }
    return text + "M84\n";
}

// The commands of the job lines the firmware must receive, in order (the
// job files here end their lines with line feeds).
std::vector<std::string> ExpectedCommands(const std::string& text) {
    // Worked out apart from the program, so that both must agree. "G1 X0 Y0 E0.5 F1500 ; layer\r"
    // loses the carriage return, then the comment, then the space before it, and "G1 X0 Y0 E0.5
    // F1500" is left. Checksums and line numbers are not handled here, so a job with those needs
    // its expected list written out.
    std::vector<std::string> commands;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] != ';') {
            // Without a semicolon find gives npos, and substr then keeps the whole line.
            line = line.substr(0, line.find(';'));
            while (!line.empty() && line.back() == ' ') line.pop_back();
            if (!line.empty()) commands.push_back(line);  // lines with no command are not sent
        }
        start = end + 1;
    }
    return commands;
}

// Job lines are numbered from 0, as the log's "N0 G21" shows, so 0 must count as a job line and
// only negative numbers are left out.
std::vector<std::string> JobCommandsReceived(const FirmwareSimulator& firmware) {
    std::vector<std::string> commands;
    for (const AcceptedLine& line : firmware.Accepted())
        if (line.number >= 0) commands.push_back(line.text);
    return commands;
}

class PrintCommandTest : public ::testing::Test {
protected:
    // The file name is fixed, so each test writes job.gcode first. The extra arguments are not
    // quoted, which lets one string carry several words.
    CliResult Print(const std::string& port, const std::string& more = "") {
        return RunCli("print job.gcode --port " + ShellQuote(port) + " " + more, dir.path());
    }
    TempDir dir;
};

TEST_F(PrintCommandTest, UsageErrors) {
    // The job exists, so a status of 2 cannot come from a missing file.
    WriteFileBytes(dir.file("job.gcode"), "G28\n");
    const char* const cases[] = {
        "print",
        "print job.gcode",
        "print --port /dev/null",
        "print job.gcode --port",
        "print job.gcode --port ''",
        "print job.gcode --port /dev/null --baud",
        "print job.gcode --port /dev/null --baud fast",
        "print job.gcode --port /dev/null --baud 0",
        "print job.gcode --port /dev/null --baud -9600",
        "print job.gcode --port /dev/null --baud 1200 --baud 2400",
        "print job.gcode --port /dev/null --port /dev/zero",
        "print job.gcode other.gcode --port /dev/null",
        "print job.gcode --port /dev/null --speed 3",
    };
    for (const char* arguments : cases) {
        CliResult result = RunCli(arguments, dir.path());
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_NE(result.err.find("usage: vexilo-cli print FILE.gcode --port DEVICE [--baud N]"), std::string::npos)
            << arguments;
    }
}

TEST_F(PrintCommandTest, UnreadableFileNamesTheFile) {
    // The dot is the working folder itself: it exists, but cannot be read as a job.
    const std::pair<const char*, const char*> cases[] = {{"missing.gcode", "No such file or directory"},
                                                         {".", "is a folder"}};
    for (const auto& [name, why] : cases) {
        CliResult result = RunCli(std::string("print ") + name + " --port /dev/null", dir.path());
        EXPECT_EQ(result.exitCode, 1) << name;
        EXPECT_EQ(result.err, std::string("vexilo-cli: ") + name + ": cannot be read: " + why + "\n");
    }
}

TEST_F(PrintCommandTest, PortThatCannotBeOpened) {
    WriteFileBytes(dir.file("job.gcode"), "G28\n");
    CliResult result = Print(dir.file("no-such-tty"));
    EXPECT_EQ(result.exitCode, 1);
    // Standard error holds just the one plain sentence; the exception's own text belongs to the
    // log on standard output.
    EXPECT_EQ(result.err, "vexilo-cli: cannot open the port " + dir.file("no-such-tty") + "\n");
    EXPECT_NE(result.out.find("Exception: "), std::string::npos) << result.out;
}

TEST_F(PrintCommandTest, SilentPrinterTimesOut) {
    FirmwareSimulator::Options options;
    // A mute firmware opens like any port but never answers, so the connection is given up after
    // the 5000 ms that the message names.
    options.mute = true;
    FirmwareSimulator firmware(options);
    WriteFileBytes(dir.file("job.gcode"), "G28\n");
    CliResult result = Print(firmware.SlavePath());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "vexilo-cli: no answer from the printer on " + firmware.SlavePath() + " within 5000 ms\n");
    EXPECT_NE(result.out.find("Connection attempt timed out"), std::string::npos) << result.out;
    EXPECT_TRUE(JobCommandsReceived(firmware).empty());
}

// A file that is not G-code goes nowhere: nothing is sent, not even the greeting's answer.
TEST_F(PrintCommandTest, FileThatIsNoGCodeIsRefusedBeforeConnecting) {
    // One simulator serves all the runs below, so the check at the end covers every one of them.
    FirmwareSimulator firmware;
    std::string noise;
    // 7919 is odd, so each 256 steps go through every byte value once, the zero byte included. The
    // noise is the same on each run.
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 256);
    for (const std::string& bytes : {std::string("G28\nG1 X1\nhello printer\n"), noise}) {
        WriteFileBytes(dir.file("job.gcode"), bytes);
        CliResult result = Print(firmware.SlavePath());
        EXPECT_EQ(result.exitCode, 1);
        // Where the noise first fails is left open; the exact line and text are checked with the
        // readable job below.
        EXPECT_EQ(result.err.rfind("vexilo-cli: job.gcode: line ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(" is not a G-code command: "), std::string::npos) << result.err;
    }
    WriteFileBytes(dir.file("job.gcode"), "G28\nG1 X1\nhello printer\n");
    EXPECT_EQ(Print(firmware.SlavePath()).err, "vexilo-cli: job.gcode: line 3 is not a G-code command: hello printer\n");
    EXPECT_TRUE(firmware.RawLines().empty());
}

// Old files end their lines with carriage returns alone; old checksums and
// line numbers in a file are dropped, never glued into the command.
TEST_F(PrintCommandTest, LinesAreSentAsTheCommandsTheyHold) {
    FirmwareSimulator firmware;
    // Two carriage returns in a row make an empty line, which must not be sent. *55 and *99 are
    // checksums and N5 is a line number; all three have to go, along with the space before *99.
    WriteFileBytes(dir.file("job.gcode"), "G28\rG1 X10*55\rN5 G1 X1 *99\r\rM84\r");
    CliResult result = Print(firmware.SlavePath());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(JobCommandsReceived(firmware), (std::vector<std::string>{"G28", "G1 X10", "G1 X1", "M84"}));
}

// Most printers run at 250000 baud, a rate the standard constants lack.
TEST_F(PrintCommandTest, PrintsAtTheRatesPrintersUse) {
    for (int baud : {250000, 500000}) {
        FirmwareSimulator::Options options;
        // With a greeting the connection does not have to wait for the first temperature request
        // to be answered.
        options.greeting = true;
        options.baud = baud;
        FirmwareSimulator firmware(options);
        std::string job = JobText(100);
        WriteFileBytes(dir.file("job.gcode"), job);
        CliResult result = Print(firmware.SlavePath(), "--baud " + std::to_string(baud));
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(JobCommandsReceived(firmware), ExpectedCommands(job));
        EXPECT_NE(result.out.find(" at speed " + std::to_string(baud)), std::string::npos) << result.out;
    }
}

// The firmware greets with nothing: the first temperature request completes
// the connection.  The job arrives complete and in order.
TEST_F(PrintCommandTest, WholeJobArrivesInOrder) {
    FirmwareSimulator firmware;
    std::string job = JobText(400);
    WriteFileBytes(dir.file("job.gcode"), job);
    CliResult result = Print(firmware.SlavePath(), "--baud 115200");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The whole of standard error is compared, so a print that goes well gives no warning either.
    EXPECT_EQ(result.err, "Print done\n");
    EXPECT_EQ(JobCommandsReceived(firmware), ExpectedCommands(job));
    // M105, the temperature request, goes out unnumbered and so is not among the job's lines.
    EXPECT_EQ(firmware.ManualCommands().front(), "M105");
    EXPECT_NE(result.out.find(" Send >>Connecting to port: " + firmware.SlavePath() + " at speed 115200"),
              std::string::npos);
    // File logging is on by default: the log lands in the working folder.
    EXPECT_NE(ReadFileBytes(dir.file("Vexilo.log")).find("SendData:N0 G21 *"), std::string::npos);
}

TEST_F(PrintCommandTest, SettingsFileApplies) {
    // Saving first gives a complete settings file, so that just one value has to be changed.
    ASSERT_EQ(RunCli("save-settings", dir.path()).exitCode, 0);
    std::string settings = ReadFileBytes(dir.file("vexilo.xml"));
    size_t at = settings.find("FileLogginEnabled=\"1\"");
    ASSERT_NE(at, std::string::npos);
    // 21 is the length of the old text: 17 letters of the name, the equals sign, two quotes and
    // one digit. The key is spelled as the program writes it.
    settings.replace(at, 21, "FileLogginEnabled=\"0\"");
    WriteFileBytes(dir.file("vexilo.xml"), settings);

    FirmwareSimulator::Options options;
    options.greeting = true;
    FirmwareSimulator firmware(options);
    WriteFileBytes(dir.file("job.gcode"), JobText(20));
    CliResult result = Print(firmware.SlavePath());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(" at speed 19200"), std::string::npos);  // the file's speed, no --baud
    // A log that could be opened would mean that the setting was read too late or not at all.
    EXPECT_FALSE(std::ifstream(dir.file("Vexilo.log")).good());
}

TEST_F(PrintCommandTest, NoisyLineStillCompletes) {
    FirmwareSimulator::Options options;
    options.greeting = true;
    options.corruptShare = 0.05;
    // A fixed seed keeps the disturbed lines the same from run to run.
    options.seed = 7;
    options.baud = 115200;
    FirmwareSimulator firmware(options);
    std::string job = JobText(300);
    WriteFileBytes(dir.file("job.gcode"), job);
    CliResult result = Print(firmware.SlavePath());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Without this the test would also pass on a line that was never disturbed.
    EXPECT_GT(firmware.CorruptedLines(), 0);
    // Lines sent again must neither be doubled nor change places, so the accepted list still
    // equals the job.
    EXPECT_EQ(JobCommandsReceived(firmware), ExpectedCommands(job));
}

TEST_F(PrintCommandTest, HangUpMidJobFails) {
    FirmwareSimulator::Options options;
    options.greeting = true;
    // The job has 303 commands, so a break after 40 is well inside it.
    options.hangUpAfterAccepted = 40;
    FirmwareSimulator firmware(options);
    WriteFileBytes(dir.file("job.gcode"), JobText(300));
    CliResult result = Print(firmware.SlavePath());
    EXPECT_EQ(result.exitCode, 1);
    // As the full text is compared, "Print done" cannot have been written as well.
    EXPECT_EQ(result.err,
              "vexilo-cli: the connection to the printer on " + firmware.SlavePath() + " failed during the print\n");
}

// A firmware gone wrong asks for lines the job never had: the print stops
// with the reason and a failure status instead of trying forever, and the
// output stays small.
TEST_F(PrintCommandTest, FirmwareAskingForImpossibleLinesStopsThePrint) {
    // The requests lie at the start, far beyond the end and below zero. The job has 303 commands,
    // so 999999 can never be served.
    for (const char* request : {"Resend: 0", "Resend: 999999", "Resend: -5"}) {
        FirmwareSimulator::Options options;
        options.greeting = true;
        options.answerNumberedWith = request;
        FirmwareSimulator firmware(options);
        WriteFileBytes(dir.file("job.gcode"), JobText(300));
        CliResult result = Print(firmware.SlavePath());
        EXPECT_EQ(result.exitCode, 1) << request;
        EXPECT_NE(result.err.find("vexilo-cli: The printer "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("printing stopped"), std::string::npos) << result.err;
        // A program that kept answering such requests would log each round, so the size of the
        // output shows that it stopped early.
        EXPECT_LT(result.out.size(), 20000u) << request;
    }
}

// Ctrl-C during a slow job disconnects (the firmware gets "M81") and exits 130.
TEST_F(PrintCommandTest, InterruptDisconnects) {
    FirmwareSimulator::Options options;
    options.greeting = true;
    // At 1200 baud, about 120 bytes a second with the usual ten bits a byte, 2003 commands take
    // minutes, which leaves time to interrupt.
    options.baud = 1200;
    FirmwareSimulator firmware(options);
    WriteFileBytes(dir.file("job.gcode"), JobText(2000));

    // Copied before the fork, so that the child's pointer to the text stays valid until execl.
    std::string port = firmware.SlavePath();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves by _exit, never by return, or it would go on as a second test program
        // and clean up the parent's things. 99 and 98 tell a failed folder change from a failed
        // start.
        if (chdir(dir.path().c_str()) != 0) _exit(99);
        int sink = open("/dev/null", O_WRONLY);
        dup2(sink, STDOUT_FILENO);
        dup2(sink, STDERR_FILENO);
        execl(VEXILO_CLI_PATH, VEXILO_CLI_PATH, "print", "job.gcode", "--port", port.c_str(), nullptr);
        _exit(98);
    }
    // The signal must fall into the running print, so the test waits for five accepted lines. The
    // result is asserted only after the child has been stopped and waited for; asserting it here
    // would leave the child behind on a failure.
    bool started = firmware.WaitForAccepted(5, 15000);
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(started);
    // The program has to catch the signal and exit by itself. 130 is 128 + 2, the number of
    // SIGINT.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // The simulator may take in the last command a little after the program has ended, so it is
    // given up to 5 seconds.
    EXPECT_TRUE(firmware.WaitForManualCommand("M81", 0, 5000));
    EXPECT_LT(JobCommandsReceived(firmware).size(), 500u);
}

// The job is read from its file as it is sent: a file changed meanwhile
// stops the print with the reason, and what was sent was the file's.
TEST_F(PrintCommandTest, AFileChangedDuringThePrintStopsIt) {
    FirmwareSimulator::Options options;
    options.greeting = true;
    options.baud = 115200;
    FirmwareSimulator firmware(options);
    std::string job = JobText(6000);  // far more than is read ahead
    WriteFileBytes(dir.file("job.gcode"), job);

    std::string port = firmware.SlavePath();
    // The child opens this path after changing folder, so it must be valid from there. Standard
    // error goes to a file because RunCli is not there to collect it.
    std::string errPath = dir.file("err.txt");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(99);
        int sink = open("/dev/null", O_WRONLY);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(sink, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execl(VEXILO_CLI_PATH, VEXILO_CLI_PATH, "print", "job.gcode", "--port", port.c_str(), nullptr);
        _exit(98);
    }
    bool started = firmware.WaitForAccepted(10, 15000);
    // Overwrites the job in place with a much shorter one once ten lines have arrived, when the
    // program still has most of its 6003 commands to read.
    WriteFileBytes(dir.file("job.gcode"), "G28\n");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(started);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadFileBytes(errPath), "vexilo-cli: job.gcode: the file changed during the print; printing stopped\n");
    std::vector<std::string> sent = JobCommandsReceived(firmware), expected = ExpectedCommands(job);
    // Fatal, because the next check steps that far into the expected list and must not run past
    // its end. It also proves that the print did stop early.
    ASSERT_LT(sent.size(), expected.size());
    // What arrived must be an exact beginning of the old job: no gap, and no G28 from the new
    // file.
    EXPECT_EQ(sent, std::vector<std::string>(expected.begin(), expected.begin() + static_cast<long>(sent.size())));
}

}  // namespace
