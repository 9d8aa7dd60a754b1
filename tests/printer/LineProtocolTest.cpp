// The protocol's decisions as tables of event sequences, on a clock of its own.
//
// A script is a list of events and checks:
//   "job N"          a job of N lines "G1 X<i>" starts (connected, port open)
//                    after the line counter reset, which goes out first
//   "reset"          the line counter reset goes out alone, and then
//   "start N"        a job of N lines starts, as "job N" does after its reset
//   "now TEXT"       an unnumbered command (SendNow)
//   "pause", "resume", "restart"   the user holds, resumes or restarts the job
//   "< TEXT"         a reply line from the firmware
//   "bytes TEXT"     reply bytes as they come off the line, split into lines
//                    on the way: \n, \r, \0, \xHH and \\ stand for their bytes
//   "+ MS"           MS milliseconds pass, then a tick
//   "> A B ..."      what went out since the last check: "N<i>" for a numbered
//                    line, the command text for an unnumbered one; "> -" nothing
//   "= done"         the job ended with "Print done"
//   "= printing"     the job goes on
//   "= stopped TEXT" the job stopped, the reason containing TEXT
//   "= mode NAME"    the protocol's mode: idle, connecting, printing,
//                    recovering, paused or stopped
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "printer/LineProtocol.h"
#include "printer/ReplyLineSplitter.h"
#include "printer/WireFormat.h"

namespace {

// One row of the table: a sentence saying what must hold, and the steps that show it. The sentence
// is also turned into the test's name further down, so two rows must differ in more than
// punctuation.
struct ScriptCase {
    const char* name;
    std::vector<std::string> script;
};

// GoogleTest prints a parameter through this operator. Without it a row would show up in test
// listings and failures as a dump of its raw bytes.
std::ostream& operator<<(std::ostream& out, const ScriptCase& c) { return out << c.name; }

// Runs a script against one protocol and reports the first difference.
class ScriptRunner {
public:
    // Takes the protocol to the point where a script begins: connection started, port opened, and
    // the firmware's greeting "start" received, all at the clock's starting time. The order is
    // that of a real connection, so a script can begin straight away with a job or a reset.
    explicit ScriptRunner(LineLimits limits) : protocol_(limits) {
        protocol_.ConnectStarted();
        protocol_.Opened(now_);
        Reply("start");
        // Anything sent while connecting is forgotten here, so that the first ">" step of a script
        // reports nothing but what the script itself caused.
        written_.clear();
    }

    // The trace puts the step's index and text into the message of a failure, which would
    // otherwise point only at the shared checking code.
    void Run(const std::vector<std::string>& script) {
        for (std::size_t i = 0; i < script.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i) + ": " + script[i]);
            Step(script[i]);
            // A fatal failure inside Step returns from Step alone, so it has to be looked for here
            // to end the script. A failed EXPECT is not fatal: the script goes on, and later steps
            // may then fail as a consequence.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }

    LineProtocol& Protocol() { return protocol_; }
    int Done() const { return done_; }

private:
    // Splits a step at its first space, so "< ok T:20" becomes the operation "<" and the argument
    // "ok T:20". Branches that call the protocol with steps fall through to the Collect at the
    // end; those that return early have collected already or have sent nothing.
    void Step(const std::string& line) {
        std::string op = line.substr(0, line.find(' '));
        // A step of one word, such as "pause", has no space and leaves op as long as the line.
        // Taking substr one past the end would then throw, hence the size test.
        std::string arg = line.size() > op.size() ? line.substr(op.size() + 1) : "";
        LineProtocol::Steps steps;
        if (op == "job") {
            std::vector<std::string> lines;
            for (int i = 0; i < std::stoi(arg); ++i) lines.push_back("G1 X" + std::to_string(i));
            // The reset goes before StartJob, and the job's first lines are asked for last. While
            // the reset is unanswered nothing of the job may go out, which scripts confirm with ">
            // -" right after "job N".
            protocol_.SendNumbered("M110", -1, now_, steps);
            protocol_.StartJob(lines);
            protocol_.SendNextLine(now_, steps);
            Collect(steps);
            // Must be fatal, because front() on an empty vector is undefined.
            ASSERT_FALSE(written_.empty());
            EXPECT_EQ(written_.front(), "N-1");
            // The reset is checked here and taken out, so scripts list job lines alone. It has to
            // be the first entry: a script that starts a second job must first have checked, with
            // a ">" step, whatever went out before it.
            written_.erase(written_.begin());
            return;
        } else if (op == "reset") {
            // Unlike in "job", the "N-1" stays in written_ and the script has to name it in its
            // next ">" step. This form lets replies arrive between the reset and the start of the
            // job.
            protocol_.SendNumbered("M110", -1, now_, steps);
        } else if (op == "start") {
            std::vector<std::string> lines;
            for (int i = 0; i < std::stoi(arg); ++i) lines.push_back("G1 X" + std::to_string(i));
            protocol_.StartJob(lines);
            protocol_.SendNextLine(now_, steps);
        } else if (op == "now") {
            // The command may be held back: with four lines unanswered, "now M105" sends nothing
            // until an "ok" makes room, and then goes ahead of the next job line.
            protocol_.SendNow(arg, now_, steps);
        } else if (op == "pause") {
            // Pausing takes no steps to fill, so it can send nothing itself; the Collect below
            // then gets an empty list.
            protocol_.Pause();
        } else if (op == "resume") {
            // Resuming can send at once, for example N4 when all earlier lines were acknowledged
            // during the pause, or end at once when there is no job.
            protocol_.Resume(now_, steps);
        } else if (op == "restart") {
            // The reset that a restart sends is left for the script to check as "N-1", since it is
            // not removed here as it is in "job".
            protocol_.Restart(now_, steps);
        } else if (op == "<") {
            Reply(arg);
            return;
        } else if (op == "bytes") {
            std::string bytes = Unescaped(arg);
            // One step may complete several lines or none. The splitter lives as long as the
            // runner, so a reply begun in one "bytes" step can be finished by the next.
            for (const std::string& reply : splitter_.Append(bytes.data(), bytes.size()).lines) Reply(reply);
            return;
        } else if (op == "+") {
            // Time moves here and nowhere else, and in one jump followed by a single tick. "+
            // 2999" and then "+ 1" therefore test both sides of a 3000 ms limit, while "+ 3000"
            // skips everything in between.
            now_ += std::chrono::milliseconds(std::stoi(arg));
            protocol_.Tick(now_, steps);
        } else if (op == ">") {
            // Compares the whole list in order, so a missing, extra or swapped line fails.
            // Clearing it afterwards makes each ">" cover just the time since the previous one;
            // output that no ">" step follows goes unchecked.
            EXPECT_EQ(Joined(written_), arg == "-" ? "" : arg);
            written_.clear();
            return;
        } else if (op == "=") {
            // Looks at the state without touching written_, so a "=" step can stand between an
            // event and the ">" step that checks its output.
            CheckState(arg);
            return;
        } else {
            // A mistyped operation is fatal, so that it cannot pass as a step that does nothing.
            FAIL() << "unknown step " << line;
        }
        Collect(steps);
    }

    // Hands over one complete reply line at the current time. Replies with no "+" step between
    // them arrive at the same instant, and what the protocol sends in answer is collected before
    // the next step runs.
    void Reply(const std::string& text) {
        LineProtocol::Steps steps;
        protocol_.Heard(now_);
        protocol_.Received(text, now_, steps);
        Collect(steps);
    }

    // Turns the protocol's output into what the checks look at: bytes in short form, a count of
    // job ends and the last stop reason. Steps of another kind are passed over without failing the
    // script.
    void Collect(const LineProtocol::Steps& steps) {
        for (const LineProtocol::Step& step : steps) {
            if (auto* sent = std::get_if<SendBytes>(&step)) written_.push_back(Short(sent->bytes));
            if (std::holds_alternative<JobEnded>(step)) ++done_;
            if (auto* stopped = std::get_if<JobStopped>(&step)) stopped_ = stopped->reason;
        }
    }

    void CheckState(const std::string& expected) {
        if (expected == "done") {
            // The count is never set back, so exactly 1 also catches a job that reports its end
            // twice. It also means that a script can hold one finished job at most.
            EXPECT_EQ(done_, 1);
            EXPECT_FALSE(protocol_.Printing());
        } else if (expected == "printing") {
            // Going on means more than the printing flag: no end and no stop may have been
            // reported since the script began.
            EXPECT_EQ(done_, 0);
            EXPECT_TRUE(protocol_.Printing());
            EXPECT_EQ(stopped_, "");
        } else if (expected.compare(0, 5, "mode ") == 0) {
            // The offset 5 is the length of "mode " with its space, as 8 below is that of "stopped
            // "; prefix and offset must be changed together.
            EXPECT_EQ(ModeName(protocol_.CurrentMode()), expected.substr(5));
        } else if (expected.compare(0, 8, "stopped ") == 0) {
            // A part of the reason is enough: "= stopped restarted" matches "The printer restarted
            // during the print". A stopped job must not have been reported as done as well.
            EXPECT_NE(stopped_.find(expected.substr(8)), std::string::npos) << "stopped: " << stopped_;
            EXPECT_FALSE(protocol_.Printing());
            EXPECT_EQ(done_, 0);
        } else {
            FAIL() << "unknown state " << expected;
        }
    }

    // The names are those that scripts write after "= mode". A value not listed gives "?", which
    // no script expects, so the check fails instead of passing unnoticed.
    static std::string ModeName(LineProtocol::Mode mode) {
        switch (mode) {
        case LineProtocol::Mode::Idle: return "idle";
        case LineProtocol::Mode::Connecting: return "connecting";
        case LineProtocol::Mode::Printing: return "printing";
        case LineProtocol::Mode::Recovering: return "recovering";
        case LineProtocol::Mode::Paused: return "paused";
        case LineProtocol::Mode::Stopped: return "stopped";
        }
        return "?";
    }

    // "N3" for a numbered job line (the checksum checked on the way),
    // "N-1" for the reset, else the command.
    static std::string Short(const std::string& wire) {
        // When there is nothing but line ends, find_last_not_of gives npos, and npos + 1 wraps to
        // 0, leaving an empty text rather than an error.
        std::string text = wire.substr(0, wire.find_last_not_of("\r\n") + 1);
        // The first letter alone decides, so an unnumbered command used in a script must not begin
        // with N.
        if (text.empty() || text[0] != 'N') return text;
        std::string::size_type star = text.rfind('*');
        // Every numbered line sent in any script passes through here, so its checksum is tested
        // without the scripts mentioning it. With no star, npos + 1 is 0 and the whole text is
        // compared with the number, which fails.
        EXPECT_EQ(std::to_string(Checksum(text)), text.substr(star + 1)) << wire;
        // What stands before the first space is the line number, so the fifth line of a job, "N4
        // G1 X4" with its checksum, is noted as "N4". The command itself is not compared.
        return text.substr(0, text.find(' '));
    }

    // Decodes the escapes of a "bytes" step. They are written with a doubled backslash in the
    // table, so the compiler leaves them as text and a zero byte can be part of an ordinary string
    // literal.
    static std::string Unescaped(const std::string& text) {
        std::string bytes;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A backslash at the very end has nothing to escape and is kept as it is.
            if (text[i] != '\\' || i + 1 == text.size()) {
                bytes += text[i];
                continue;
            }
            char code = text[++i];
            // Takes exactly two hex digits, where a C++ literal would take as many as follow.
            // "\x03o\x1bk" thus gives the byte 3, "o", the byte 27 and "k". With fewer than two
            // characters left, the "x" stands for itself; two that are not hex make stoi throw.
            if (code == 'x' && i + 2 < text.size()) {
                bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
                continue;
            }
            // Any other character stands for itself, which is how a doubled backslash becomes one.
            bytes += code == 'n' ? '\n' : code == 'r' ? '\r' : code == '0' ? '\0' : code;
        }
        return bytes;
    }

    // The space goes in front of every part but the first, so the result equals the argument of a
    // ">" step with no space left over at either end. An empty list gives the empty text that "-"
    // stands for.
    static std::string Joined(const std::vector<std::string>& parts) {
        std::string joined;
        for (const std::string& part : parts) joined += (joined.empty() ? "" : " ") + part;
        return joined;
    }

    LineProtocol protocol_;
    // Fed by "bytes" steps alone; "<" steps hand their line over directly, so an unfinished line
    // held here is not affected by them.
    ReplyLineSplitter splitter_;
    // The tests' own clock, starting at zero. No step waits in real time, so limits of many
    // seconds cost nothing.
    LineProtocol::Time now_{};
    std::vector<std::string> written_;
    int done_ = 0;
    // Keeps the latest reason and is not cleared by a new job, so "= printing" fails from the
    // first stop onwards.
    std::string stopped_;
};

// Limits small enough to reach within a script. With repeatLimit 3 a line goes again three times
// and the fourth request for it stops the job; likewise three requests for lines never sent are
// ignored and the fourth stops it. Fields not set here keep their defaults, and the scripts count
// on those too: a window of 4 lines and a probe after 3000 ms.
LineLimits TestLimits() {
    LineLimits limits;
    limits.silenceLimit = std::chrono::milliseconds(20000);
    limits.repeatLimit = 3;
    limits.badRequestLimit = 3;
    // After a rejection the lines go singly until this many went through: N0 to N3 one by one,
    // then N4 to N7 together.
    limits.cleanLinesToWiden = 4;
    return limits;
}

class LineProtocolScript : public ::testing::TestWithParam<ScriptCase> {};

// Each row gets a runner of its own, so clock, counts and half-read replies do not pass from one
// script to the next.
TEST_P(LineProtocolScript, Runs) {
    ScriptRunner runner(TestLimits());
    runner.Run(GetParam().script);
}

// The rejection's own "ok" follows each "Resend:"; "Error:" lines before it
// change nothing.
const ScriptCase kCases[] = {
    {"a clean job keeps a window and ends on the last ok",
     {"job 6", "> -", "< ok", "> N0 N1 N2 N3", "< ok", "> N4", "< ok", "> N5", "= printing", "< ok", "< ok",
      "< ok", "= printing", "< ok", "= done", "> -"}},
    {"lines wait for the reset's answer",
     {"job 2", "> -", "+ 1000", "> -", "< ok", "> N0 N1", "< ok", "< ok", "= done"}},
    {"the window holds at most what the receive buffer can take",
     // "N<i> G1 X<i> *cs\r\n" is about 16 bytes: the window of 4 binds first.
     {"job 10", "< ok", "> N0 N1 N2 N3", "now M105", "> -", "< ok", "> M105", "< ok", "> N4"}},
    {"a resend waits for the lines before the rejected one, then one line at a time",
     {"job 8", "< ok", "> N0 N1 N2 N3", "< ok", "> N4", "< Error:checksum mismatch, Last Line: 1", "< Resend: 2",
      "< ok", "> -", "< ok", "> -", "+ 99", "> -", "+ 1", "> N2", "< ok", "> N3", "< ok", "> N4", "< ok",
      // lines 0 to 3 went through since the request: the full window again
      "> N5 N6 N7", "< ok", "< ok", "= printing", "< ok", "= done"}},
    {"after a resend one line at a time, until four lines went through",
     {"job 12", "< ok", "> N0 N1 N2 N3", "< Resend: 0", "< ok", "+ 100", "> N0", "< ok", "> N1", "< ok", "> N2",
      "< ok", "> N3", "< ok", "> N4 N5 N6 N7"}},
    {"requests from lines already on the way are not new requests",
     {"job 8", "< ok", "> N0 N1 N2 N3", "< Resend: 0", "< ok", "> -", "< Resend: 0", "< ok", "< Resend: 0", "< ok",
      "> -", "+ 300", "> N0", "< ok", "> N1", "< ok", "> N2"}},
    // The rest of a line cut in two by noise may still bring a request.
    {"a rejected line goes again after a quiet moment",
     {"job 3", "< ok", "> N0 N1 N2", "< Resend: 0", "< ok", "< Resend: 0", "< ok", "< Resend: 0", "< ok", "+ 300",
      "> N0", "< Resend: 0", "< ok", "> -", "+ 50", "< Resend: 0", "< ok", "+ 50", "> -", "+ 50", "> N0", "< ok",
      "> N1", "< ok", "> N2", "< ok", "= done"}},
    {"a busy firmware is not sent more",
     {"job 9", "< ok", "> N0 N1 N2 N3", "< echo:busy: processing", "+ 2000", "< echo:busy: processing", "+ 2000",
      "< echo:busy: processing", "+ 2000", "> -", "< ok", "> N4"}},
    {"silence brings a probe, whose answer acknowledges everything before it",
     {"job 5", "< ok", "> N0 N1 N2 N3", "+ 2999", "> -", "+ 1", "> M105", "< ok T:21.5 /0.0",
      "> N4", "< ok", "> N4", "< Resend: 5", "< ok", "= printing", "+ 100", "= done"}},
    {"a lost last line is taken when the last line goes again",
     {"job 2", "< ok", "> N0 N1", "< ok", "+ 3000", "> M105", "< ok T:20", "> N1", "< ok", "= done"}},
    {"a reset that did not take goes again before any job line",
     {"job 3", "> -", "< Error:checksum mismatch, Last Line: 41", "< Resend: 42", "< ok", "+ 100", "> N-1", "< ok",
      "> N0", "< ok", "> N1", "< ok", "> N2", "< ok", "= done"}},
    {"the same line asked for again and again stops the job",
     {"job 3", "< ok", "> N0 N1 N2", "< Resend: 1", "< ok", "< ok", "+ 300", "> N1", "< Resend: 1", "< ok", "+ 100",
      "> N1", "< Resend: 1", "< ok", "+ 100", "> N1", "< Resend: 1", "< ok", "+ 100",
      "= stopped keeps asking for line 1", "> -"}},
    {"a reset never taken stops the job",
     {"job 3", "< Resend: 7", "< ok", "+ 100", "> N-1", "< Resend: 7", "< ok", "+ 100", "> N-1", "< Resend: 7", "< ok",
      "+ 100", "> N-1", "< Resend: 7", "< ok", "+ 100", "= stopped line counter reset", "> -"}},
    {"requests for lines never sent are ignored, then stop the job",
     {"job 5", "< ok", "> N0 N1 N2 N3", "< Resend: 999999", "< ok", "< ok", "> N4", "< Resend: 99", "< ok",
      "< Resend: -5", "< ok", "= printing", "< Resend: 12", "< ok", "= stopped asking for line 12, which was never sent",
      "> -"}},
    {"a silent firmware stops the job after the silence limit",
     {"job 5", "< ok", "> N0 N1 N2 N3", "+ 3000", "> M105", "+ 3000", "> M105", "+ 3000", "> -", "+ 10999",
      "= printing", "+ 1", "= stopped No answer from the printer for 20 s", "+ 5000", "> -"}},
    {"a probe the firmware talks past is replaced",
     {"job 5", "< ok", "> N0 N1 N2 N3", "+ 3000", "> M105", "+ 3000", "> M105", "< echo:x", "+ 3000", "> M105",
      "< ok T:1", "> N4", "< ok", "> N4", "< Resend: 5", "< ok", "+ 100", "= done"}},
    // A reset asked for again (any number but 0 while it is on the way)
    // must not go out once the job has stopped for other reasons.
    {"a stopped job sends no reset, whatever is asked for later",
     {"job 3", "< Resend:", "< Resend: 9", "< Resend:", "< Resend:", "= stopped a line it does not name", "> -",
      "< Resend: 0", "+ 100", "< ok", "+ 100", "> -"}},
    // The new job's reset goes out at once, and its lines start from 0.
    {"a job started while a rejected line waits to go again starts afresh",
     {"job 6", "< ok", "> N0 N1 N2 N3", "< Resend: 1", "< ok", "job 6", "> -", "< ok", "> -", "< ok",
      "> N0 N1 N2 N3", "+ 300", "> -", "< ok", "< ok", "> N4 N5", "< ok", "< ok", "< ok", "= printing", "< ok",
      "= done"}},
    // The reset is rejected before the job starts (the firmware still counts
    // from its own last line): it goes out again before line 0.
    {"a reset rejected before the job starts goes out again first",
     {"reset", "> N-1", "< Resend: 1", "< ok", "start 3", "> -", "+ 100", "> N-1", "< ok", "> N0", "< ok", "> N1",
      "< ok", "> N2", "< ok", "= done"}},
    {"a restarted firmware stops the job",
     {"job 5", "< ok", "> N0 N1 N2 N3", "< start", "= stopped restarted", "< ok", "> -"}},
    // The reset cuts the reply the firmware was sending: its greeting comes glued to it.
    {"a greeting after a cut echo stops the job",
     {"job 5", "< ok", "> N0 N1 N2 N3", "< ok", "> N4", "< echo:Nstart", "= stopped The printer restarted during the print",
      "< echo: External Reset", "< ok", "+ 5000", "> -"}},
    {"a greeting after a cut word stops the job",
     {"job 5", "< ok", "> N0 N1 N2 N3", "< echstart", "= stopped The printer restarted during the print"}},
    {"a greeting after a cut acknowledgement acknowledges nothing and stops the job",
     {"job 5", "< ok", "> N0 N1 N2 N3", "< okstart", "= stopped The printer restarted during the print", "> -"}},
    {"Marlin's banner alone stops the job",
     {"job 5", "< ok", "> N0 N1 N2 N3", "< ok", "< echo: Last Updated: 2018-01-20 | Author: (none, default config)",
      "= stopped The printer restarted during the print"}},
    {"the boot text after the greeting does not stop a job started at once",
     {"job 3", "< echo: External Reset", "< Marlin 1.1.9",
      "< echo: Last Updated: 2018-01-20 | Author: (none, default config)", "= printing", "< ok", "> N0 N1 N2",
      "< ok", "< ok", "< ok", "= done"}},
    {"lines that only look like a greeting change nothing",
     {"job 4", "< ok", "> N0 N1 N2 N3", "< PID Autotune start", "< echo:send M999 to restart", "< //action:start",
      "= printing", "< ok", "< ok", "< ok", "< ok", "= done"}},
    {"a request for a line before the last acknowledged one stops the job",
     {"job 8", "< ok", "> N0 N1 N2 N3", "< ok", "< ok", "< ok", "> N4 N5 N6",
      "< Error:Line Number is not Last Line Number+1, Last Line: 0", "< Resend: 1", "< ok",
      "= stopped asked for line 1 again after it had taken line 2", "+ 300", "> -"}},
    // The reset loses the lines on the way; a probe's answer writes them off.
    {"lines written off by a probe do not let a restarted firmware rewind the job",
     {"job 8", "< ok", "> N0 N1 N2 N3", "< ok", "< ok", "< ok", "> N4 N5 N6", "+ 3000", "> M105",
      "< ok T:250.0 /0.0", "> N7", "< Error:Line Number is not Last Line Number+1, Last Line: 0", "< Resend: 1",
      "< ok", "= stopped asked for line 1 again after it had taken line 2"}},
    {"a request for the last acknowledged line is served",
     {"job 4", "< ok", "> N0 N1 N2 N3", "< ok", "< ok", "< Resend: 1", "< ok", "+ 100", "> N1", "< ok", "> N2",
      "< ok", "> N3", "< ok", "= done"}},
    {"rs asks for a line as Resend: does, and its ok takes nothing",
     {"job 6", "< ok", "> N0 N1 N2 N3", "< ok", "> N4", "< rs 1", "< ok", "< rs 1", "< ok", "> -", "+ 100", "> N1",
      "< ok", "> N2", "< ok", "> N3", "< ok", "> N4", "< ok", "> N5", "< ok", "= done"}},
    {"resend requests in any spacing",
     {"job 6", "< ok", "> N0 N1 N2 N3", "< Resend:0", "< ok", "< resend : 0", "< ok", "< rs:0", "< ok", "< RS  0",
      "< ok", "> -", "+ 100", "> N0", "< ok", "> N1"}},
    // A firmware that names the rejected line only in its error line.
    {"a line error without a request asks for the line after its last line",
     {"job 6", "< ok", "> N0 N1 N2 N3", "< ok", "> N4", "< Error:checksum mismatch, Last Line: 0", "< ok", "> -",
      "+ 100", "> N1", "< ok", "> N2"}},
    {"a line error without its last line asks for the oldest line on the way",
     {"job 6", "< ok", "> N0 N1 N2 N3", "< Error:checksum mismatch", "< ok", "> -", "+ 100", "> N0", "< ok",
      "> N1"}},
    {"a halted firmware stops the job at once",
     {"job 5", "< ok", "> N0 N1 N2 N3", "< Error:Printer halted. kill() called!",
      "= stopped The printer halted: \"Error:Printer halted. kill() called!\"", "+ 130000", "> -"}},
    {"!! stops the job at once",
     {"job 5", "< ok", "> N0 N1 N2 N3", "< !! Emergency stop", "= stopped !! Emergency stop"}},
    {"kill() stops the job at once",
     {"job 5", "< ok", "> N0 N1 N2 N3", "< KILL caused by too much inactive time - kill() called",
      "= stopped kill() called"}},
    {"a stopped firmware stops the job at once",
     {"job 5", "< ok", "> N0 N1 N2 N3", "< Error:MINTEMP triggered, system stopped! Heater_ID: 0",
      "= stopped MINTEMP triggered"}},
    {"a zero byte is dropped alone",
     {"job 6", "bytes ok\\r\\n", "> N0 N1 N2 N3", "bytes ok\\n\\0ok\\n\\0\\0ok\\n", "> N4 N5", "bytes o\\0k\\n\\0",
      "bytes ok\\n\\0", "= printing", "bytes \\0ok\\r", "= done"}},
    {"bytes that cannot be text are dropped alone",
     {"job 2", "bytes \\xff\\x7f", "bytes ok\\n", "> N0 N1", "bytes \\x03o\\x1bk\\x7f\\n\\xfe", "bytes ok\\n", "= done"}},
    {"without an ok after its resend request the requested line goes after the quiet moment",
     {"job 8", "< ok", "> N0 N1 N2 N3", "< Resend: 0", "< Resend: 0", "+ 100", "> N0", "< ok", "> N1", "< ok",
      "> N2"}},
    {"echo, busy and position lines free nothing",
     {"job 5", "< ok", "> N0 N1 N2 N3", "< echo:Unknown command: \"G1 X0 *121\"", "< ECHO:x", "< busy: processing",
      "< X:75.00 Y:75.00 Z:0.00", "< T:250.0 /250.0", "> -", "< ok", "> N4"}},
    // The tail of a damaged line, run as a command of its own.
    {"an unknown command that was not sent is the oldest line damaged: that line goes again",
     {"job 8", "< ok", "> N0 N1 N2 N3", "< ok", "> N4", "< echo:Unknown command: \"^1 G1 X1\"", "< ok", "> -",
      "< Error:Line Number is not Last Line Number+1, Last Line: 0", "< Resend: 1", "< ok", "+ 100", "> N1",
      "< ok", "> N2"}},
    {"an unknown command behind a rejected line frees nothing",
     {"job 8", "< ok", "> N0 N1 N2 N3", "< ok", "> N4", "< Resend: 1", "< ok", "< echo:Unknown command: \"X1\"",
      "< ok", "< Resend: 1", "< ok", "+ 100", "> N1", "< ok", "> N2"}},
    {"huh? and ok with text acknowledge",
     {"job 3", "< ok", "> N0 N1 N2", "< huh? G1", "< ok 12", "< ok", "= done"}},
    {"a temperature answer acknowledges what went before the request",
     {"job 3", "< ok", "> N0 N1 N2", "now M105", "> M105", "< ok", "< ok T:20", "> N2", "< Resend: 3", "< ok",
      "+ 100", "= done"}},
    {"the last line's ok ends the job before a temperature answer",
     {"job 2", "< ok", "> N0 N1", "now M105", "> M105", "< ok", "< ok", "= done", "< ok T:20", "> -"}},
    {"a resend request holds the job in recovery until the line goes again",
     {"= mode idle", "job 4", "= mode printing", "< ok", "> N0 N1 N2 N3", "< Resend: 1", "= mode recovering", "< ok",
      "< ok", "> -", "= mode recovering", "+ 100", "> N1", "= mode printing", "< ok", "> N2", "< ok", "> N3", "< ok",
      "= done", "= mode idle"}},
    {"a paused job keeps its lines and sends nothing until it resumes",
     {"job 6", "< ok", "> N0 N1 N2 N3", "pause", "= mode paused", "< ok", "< ok", "< ok", "< ok", "> -", "+ 5000",
      "> -", "resume", "= mode printing", "> N4", "< ok", "> N5", "< ok", "= done"}},
    {"a pause during recovery resumes into recovery, and after it into printing",
     {"job 6", "< ok", "> N0 N1 N2 N3", "< Resend: 1", "< ok", "pause", "= mode paused", "resume",
      "= mode recovering", "> -", "< ok", "pause", "+ 100", "> -", "= mode paused", "resume", "= mode printing",
      "> N1"}},
    {"pausing without a job changes nothing; resuming without one ends at once",
     {"pause", "= mode idle", "resume", "= done", "= mode idle", "> -"}},
    {"a stopped job is restarted with the line counter reset",
     {"job 5", "< ok", "> N0 N1 N2 N3", "< start", "= stopped restarted", "= mode stopped", "restart",
      "= mode idle", "> N-1"}},
};

// Makes every row a test of its own, which can be run alone by name and fails without hiding the
// rows after it.
INSTANTIATE_TEST_SUITE_P(Events, LineProtocolScript, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, and no name twice. "!! stops the job at once" becomes
                             // "___stops_the_job_at_once".
                             std::string name;
                             // The cast in the loop is needed because isalnum is undefined for
                             // negative values, which a plain char can hold for bytes above 127.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Long lines: the bytes on the way, not the count, bind.
TEST(LineProtocolBytes, UnreadBytesNeverExceedTheReceiveBuffer) {
    // Uses the default limits, since the sizes under test are read back from the protocol itself.
    // No reset is sent, so the job's lines can go out at once.
    LineProtocol protocol;
    LineProtocol::Time now{};
    LineProtocol::Steps steps;
    protocol.Opened(now);
    protocol.Received("start", now, steps);
    std::vector<std::string> lines;
    // The run of i % 50 zeros makes the commands between 18 and 69 characters long, before number
    // and checksum are added. Short stretches fill the window by count and long ones by bytes, so
    // both limits come into play.
    for (int i = 0; i < 200; ++i) lines.push_back("G1 X" + std::to_string(i) + std::string(i % 50, '0') + " Y1.5 E0.0345");
    protocol.StartJob(lines);
    protocol.SendNextLine(now, steps);
    std::size_t most = 0;
    // One "ok" per line needs 200 rounds. The cap of 400 ends the loop if the protocol gets stuck,
    // and the check after it then reports the job as still printing.
    for (int i = 0; i < 400 && protocol.Printing(); ++i) {
        // Measured before the "ok", when the lines sent in answer to the previous one are still
        // unread. That is when the bytes on the way are at their highest.
        most = std::max(most, protocol.BytesOnTheWay());
        EXPECT_LE(protocol.Unacknowledged(), protocol.GetLimits().window);
        protocol.Received("ok", now, steps);
    }
    EXPECT_FALSE(protocol.Printing());
    // A lower bound, so that the check below cannot pass merely because the byte count stayed near
    // zero.
    EXPECT_GT(most, 60u);
    // Job lines have to leave ProbeReserveBytes free. A probe goes out while lines are still
    // unanswered, and it must fit into the receive buffer beside them.
    EXPECT_LE(most, protocol.GetLimits().receiveBufferBytes - LineProtocol::ProbeReserveBytes);
}

// The deadline tells the caller when to tick; nothing is due on an idle line.
TEST(LineProtocolTime, DeadlinesFollowWhatIsOnTheWay) {
    LineProtocol protocol;
    LineProtocol::Time now{};
    LineProtocol::Steps steps;
    protocol.Opened(now);
    protocol.Received("start", now, steps);
    // The greeting has come and nothing waits for an answer, so there is no time at which the
    // caller would have to tick.
    EXPECT_FALSE(protocol.NextDeadline());
    protocol.SendNow("G28", now, steps);
    // Fatal, because the next line reads the value and an empty deadline has none.
    ASSERT_TRUE(protocol.NextDeadline());
    // The first thing due after sending is the probe, counted from the moment the command went
    // out.
    EXPECT_EQ(*protocol.NextDeadline(), now + protocol.GetLimits().probeAfter);
    protocol.Received("ok", now + std::chrono::milliseconds(10), steps);
    // The "ok" came long before the probe was due and answered the one command on the way, so the
    // deadline has to be withdrawn, not just moved later.
    EXPECT_FALSE(protocol.NextDeadline());
}

}  // namespace
