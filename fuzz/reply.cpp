// The printer line protocol during a running job, fed a script of events
// made from the input, one event per input line:
//   "<TEXT"   the reply line TEXT, handed over as it stands
//   "~BYTES"  bytes from the port, cut into reply lines by the splitter
//   "+MS"     MS milliseconds pass, then a tick
//   "@"       time passes up to the protocol's next deadline, then a tick
//   "h"       bytes were heard (part of a line)
//   "nD"      the user sends manual command D (a digit)
//   "p", "c"  the user pauses and continues the job
//   "j"       the user restarts the job
//   other     the line with a line end, as bytes from the port
// After every event the properties of the protocol are checked: the
// firmware's buffer and the window are never overrun, job lines go out in
// order and as the job holds them, nothing goes out for the job once it
// stopped or ended, a waiting job always has a deadline, the log stays in
// proportion to the replies, and every temperature read is one a heater
// can have.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "FuzzCheck.h"
#include "printer/LineProtocol.h"
#include "printer/ReplyLineSplitter.h"
#include "printer/WireFormat.h"

namespace {

using Time = LineProtocol::Time;
using Steps = LineProtocol::Steps;
using Step = LineProtocol::Step;

const std::chrono::milliseconds kLongestWait{100000000};
// Steps one reply line or tick may bring: logs, a full window of lines, the end.
const size_t kMostStepsPerReply = 32;
const size_t kLogSlack = 256;
const char* const kManualCommands[] = {"M105", "G28", "M114", "M104 S200", "G1 X10 F3000"};

std::vector<std::string> JobLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 24; ++i) {
        if (i % 7 == 3)
            lines.push_back("M105");
        else if (i % 5 == 4)
            lines.push_back("G28");
        else
            lines.push_back("G1 X" + std::to_string(i) + " Y" + std::to_string(2 * i) + " F" + std::to_string(1000 + i));
    }
    return lines;
}

LineLimits FuzzLimits() {
    LineLimits limits;
    limits.silenceLimit = std::chrono::milliseconds(20000);
    limits.repeatLimit = 3;
    limits.badRequestLimit = 3;
    limits.cleanLinesToWiden = 4;
    return limits;
}

// A job on a connected printer and what it has done so far.
class JobUnderTest {
public:
    JobUnderTest() : protocol_(FuzzLimits()), lines_(JobLines()) {
        protocol_.ConnectStarted();
        protocol_.Opened(now_);
        Steps steps;
        protocol_.Received("start", now_, steps);
        FUZZ_CHECK(protocol_.Connected(), "\"start\" did not connect");
        Restart();
    }

    void Event(const std::string& line) {
        Steps steps;
        size_t longest = line.size();
        replies_ = 0;
        char op = line.empty() ? '\0' : line[0];
        std::string arg = line.empty() ? "" : line.substr(1);
        if (op == '<') {
            protocol_.Heard(now_);
            protocol_.Received(arg, now_, steps);
        } else if (op == '~') {
            Bytes(arg, steps);
        } else if (op == '+') {
            Pass(Milliseconds(arg), steps);
        } else if (op == '@') {
            std::optional<Time> deadline = protocol_.NextDeadline();
            Pass(deadline && *deadline > now_ ? *deadline - now_ : LineProtocol::Clock::duration::zero(), steps);
        } else if (op == 'h') {
            protocol_.Heard(now_);
        } else if (op == 'n' && arg.size() == 1 && arg[0] >= '0' && arg[0] <= '9') {
            manualGiven_ = true;
            protocol_.SendNow(kManualCommands[(arg[0] - '0') % 5], now_, steps);
        } else if (op == 'p' && arg.empty()) {
            protocol_.Pause();
            paused_ = true;
        } else if (op == 'c' && arg.empty()) {
            paused_ = false;
            if (!stopped_ && !done_) protocol_.Resume(now_, steps);
        } else if (op == 'j' && arg.empty()) {
            Restart();
            return;
        } else {
            Bytes(line + "\n", steps);
        }
        Check(steps, std::max(longest, ReplyLineSplitter::MaxLineLength));
    }

private:
    // As the print controller starts a job: the counter reset twice, the
    // lines, then the first lines.
    void Restart() {
        Steps steps;
        protocol_.Restart(now_, steps);
        protocol_.SendNumbered("M110", -1, now_, steps);
        protocol_.StartJob(lines_);
        highestSent_ = -1;
        stopped_ = done_ = paused_ = false;
        for (int i = 0; i < 4; ++i) protocol_.SendNextLine(now_, steps);
        Check(steps, 0);
    }

    void Bytes(const std::string& bytes, Steps& steps) {
        ReplyLineSplitter::Result result = splitter_.Append(bytes.data(), bytes.size());
        replies_ += result.lines.size();
        protocol_.Heard(now_);
        for (const std::string& reply : result.lines) protocol_.Received(reply, now_, steps);
    }

    void Pass(LineProtocol::Clock::duration wait, Steps& steps) {
        now_ += std::min<LineProtocol::Clock::duration>(wait, kLongestWait);
        protocol_.Tick(now_, steps);
    }

    static std::chrono::milliseconds Milliseconds(const std::string& digits) {
        long long ms = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') break;
            ms = std::min<long long>(ms * 10 + (c - '0'), kLongestWait.count());
        }
        return std::chrono::milliseconds(ms);
    }

    void Check(const Steps& steps, size_t longestReply) {
        const LineLimits& limits = protocol_.GetLimits();
        FUZZ_CHECK(steps.size() <= kMostStepsPerReply * (replies_ + 1), "%zu steps for %zu reply lines", steps.size(),
                   replies_);
        for (const Step& step : steps) CheckStep(step, longestReply);
        FUZZ_CHECK(protocol_.Unacknowledged() <= limits.window, "%d commands unacknowledged",
                   protocol_.Unacknowledged());
        FUZZ_CHECK(protocol_.BytesOnTheWay() <= limits.receiveBufferBytes, "%zu bytes on the way",
                   protocol_.BytesOnTheWay());
        if (protocol_.Printing() && protocol_.Unacknowledged() > 0)
            FUZZ_CHECK(protocol_.NextDeadline().has_value(), "a job waits for answers without a deadline");
    }

    void CheckStep(const Step& step, size_t longestReply) {
        if (auto* sent = std::get_if<SendBytes>(&step)) {
            CheckWrite(sent->bytes);
        } else if (auto* reply = std::get_if<ReplyReceived>(&step)) {
            size_t logged = reply->line.size() + reply->parameter.size();
            FUZZ_CHECK(logged <= 2 * longestReply + kLogSlack, "a log line of %zu bytes", logged);
        } else if (auto* report = std::get_if<TemperatureReport>(&step)) {
            const TemperatureReading& t = report->reading;
            for (const std::optional<double>& value : {t.nozzle, t.nozzleTarget, t.bed, t.bedTarget})
                FUZZ_CHECK(!value || (*value >= -273.15 && *value <= 1500), "a temperature of %g", *value);
        } else if (auto* progress = std::get_if<JobProgress>(&step)) {
            FUZZ_CHECK(progress->nextLine >= 0 && static_cast<size_t>(progress->nextLine) <= lines_.size(),
                       "progress %d of %zu lines", progress->nextLine, lines_.size());
        } else if (std::holds_alternative<JobEnded>(step)) {
            FUZZ_CHECK(!done_ && !stopped_, "the job ended twice");
            FUZZ_CHECK(highestSent_ == static_cast<int>(lines_.size()) - 1, "done after line %d of %zu", highestSent_,
                       lines_.size());
            FUZZ_CHECK(!protocol_.Printing(), "done but still printing");
            done_ = true;
        } else if (std::holds_alternative<JobStopped>(step)) {
            FUZZ_CHECK(!done_, "stopped after the job ended");
            FUZZ_CHECK(!protocol_.Printing(), "stopped but still printing");
            stopped_ = true;
        }
    }

    void CheckWrite(const std::string& wire) {
        // A stopped job sends nothing; manual commands the user gave (in this
        // job or before) still go.
        bool numbered = !wire.empty() && wire[0] == 'N';
        FUZZ_CHECK(!stopped_ || (manualGiven_ && !numbered), "\"%s\" sent after the job stopped", wire.c_str());
        if (!numbered) return;
        FUZZ_CHECK(wire.size() > 2 && wire.compare(wire.size() - 2, 2, "\r\n") == 0, "\"%s\" lacks its line end",
                   wire.c_str());
        int number = std::atoi(wire.c_str() + 1);
        if (number == -1) {
            FUZZ_CHECK(wire == NumberedLine("M110", -1) + "\r\n", "a reset \"%s\"", wire.c_str());
            return;
        }
        FUZZ_CHECK(number >= 0 && number < static_cast<int>(lines_.size()), "\"%s\" is no line of the job", wire.c_str());
        FUZZ_CHECK(wire == NumberedLine(lines_[number], number) + "\r\n", "\"%s\" is not line %d as the job holds it",
                   wire.c_str(), number);
        FUZZ_CHECK(!stopped_, "line %d sent after the job stopped", number);
        FUZZ_CHECK(!done_, "line %d sent after the job ended", number);
        FUZZ_CHECK(!paused_, "line %d sent while the job is paused", number);
        FUZZ_CHECK(number <= highestSent_ + 1, "line %d sent before line %d", number, highestSent_ + 1);
        highestSent_ = std::max(highestSent_, number);
    }

    LineProtocol protocol_;
    ReplyLineSplitter splitter_;
    const std::vector<std::string> lines_;
    Time now_ = Time{} + std::chrono::hours(1000);
    size_t replies_ = 0;  // reply lines of the current event
    int highestSent_ = -1;
    bool stopped_ = false;
    bool done_ = false;
    bool paused_ = false;
    bool manualGiven_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JobUnderTest job;
    const std::string script(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < script.size()) {
        size_t end = std::min(script.find('\n', start), script.size());
        job.Event(script.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
