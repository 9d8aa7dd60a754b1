/*
 * Plays a printer at the far end of a serial line: a thread reads what the host writes to a
 * pseudo-terminal and answers it. Bytes collect in input_, are cut into lines, and pass through
 * HandleLine to the FirmwareLineHandler; replies gather in output_ until the terminal takes them.
 * With commandMs set, replies first wait in commands_ until their command has run. mutex_ guards
 * these buffers and is released during poll, which other threads interrupt through the wake pipe.
 * changed_ is signalled after each round so that the waiting calls look again.
 */
#include "support/firmware/FirmwareSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// Setting the descriptor to -1 makes a second call harmless.
void CloseIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The message is taken from errno, so call this directly after the failed system call.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("firmware simulator: " + what + ": " + std::strerror(errno));
}

}  // namespace

FirmwareSimulator::FirmwareSimulator() : FirmwareSimulator(Options()) {}

FirmwareSimulator::FirmwareSimulator(Options options) : options_(std::move(options)), random_(options_.seed) {
    handler_.temperature = options_.temperature;
    handler_.bedTemperature = options_.bedTemperature;
    handler_.echoCommands = options_.echoCommands;
    handler_.dropOkAfterResend = options_.dropOkAfterResend;
    handler_.shortResend = options_.shortResend;
    handler_.dropOkForLines = options_.dropOkForLines;
    handler_.SetLastNumber(options_.lastNumber);
    // With a size of 0, HandleCompleteLines would take an empty buffer for an overlong line and
    // loop forever.
    if (options_.receiveBufferSize < 1) options_.receiveBufferSize = 1;

    OpenPseudoTerminal();
    int wake[2];
    // Non-blocking at both ends: the drain loop in Run must stop when the pipe is empty, and Wake
    // must not stall on a full one.
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) Fail("pipe");
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    // Comes after the simulator's own open of the slave, so that open is not taken for a host
    // connecting.
    WatchOpens();
    paceStart_ = Clock::now();
    // Started last, because Run uses the descriptors, the handler and the pace clock set up above.
    thread_ = std::thread(&FirmwareSimulator::Run, this);
}

FirmwareSimulator::~FirmwareSimulator() { Stop(); }

void FirmwareSimulator::OpenPseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) Fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) Fail("grantpt/unlockpt");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) Fail("ptsname");
    slavePath_ = name;

    // The firmware keeps the slave open itself, so the master never sees a
    // hang-up between two host connections.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) Fail("open " + slavePath_);
    // Raw mode keeps the terminal layer from echoing replies back as if the host had sent them,
    // and from translating line ends.
    termios attributes{};
    if (::tcgetattr(slave_, &attributes) != 0) Fail("tcgetattr");
    ::cfmakeraw(&attributes);
    if (::tcsetattr(slave_, TCSANOW, &attributes) != 0) Fail("tcsetattr");
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

void FirmwareSimulator::WatchOpens() {
    // If inotify is not available openWatch_ stays -1 and the simulator runs on, but an open then
    // brings neither the flush nor the greeting.
    openWatch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (openWatch_ >= 0 && ::inotify_add_watch(openWatch_, slavePath_.c_str(), IN_OPEN) < 0)
        CloseIfOpen(openWatch_);
}

void FirmwareSimulator::Stop() {
    if (thread_.joinable()) {
        stopping_ = true;
        Wake();
        // Joined before the mutex is taken, since Run needs that mutex to finish its round. The
        // descriptors are closed only once the thread no longer uses them.
        thread_.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    CloseMaster();
    CloseIfOpen(wakeRead_);
    CloseIfOpen(wakeWrite_);
    CloseIfOpen(openWatch_);
}

// While the thread runs, the close is left to it, so the descriptor does not vanish under its
// poll. The call returns once the line is down, or at once if it already was.
void FirmwareSimulator::HangUp() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread_.joinable()) {
        CloseMaster();
        return;
    }
    hangUpRequested_ = true;
    Wake();
    // Waiting releases the mutex, which Run needs to carry out the request.
    changed_.wait(lock, [this] { return hungUp_.load(); });
}

void FirmwareSimulator::SendReply(const std::string& line) { SendRaw(line + LineEnd(options_.crlf)); }

// Muting does not apply here: the bytes go out even when replies are suppressed. The wake-up makes
// Run poll again, now asking for room to write.
void FirmwareSimulator::SendRaw(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    output_ += bytes;
    Wake();
}

// Replies already in output_ are still sent; those of commands still running are dropped if mute
// is on when the command ends.
void FirmwareSimulator::SetMute(bool mute) {
    std::lock_guard<std::mutex> lock(mutex_);
    options_.mute = mute;
}

void FirmwareSimulator::SetTemperatures(float nozzle, std::optional<float> bed) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_.temperature = nozzle;
    handler_.bedTemperature = bed;
}

void FirmwareSimulator::Wake() {
    char byte = 1;
    // The result can be ignored: if the pipe is full, bytes are already waiting that will wake the
    // thread.
    if (wakeWrite_ >= 0) (void)!::write(wakeWrite_, &byte, 1);
}

// Each round collects descriptors and the nearest deadline under the lock, polls without it, then
// locks again to act on what happened.
void FirmwareSimulator::Run() {
    while (!stopping_) {
        pollfd fds[3];
        int count = 0;
        fds[count++] = {wakeRead_, POLLIN, 0};
        int watchIndex = -1, masterIndex = -1;
        // -1 sleeps without limit; pacing, the next command's end and a pending greeting can each
        // bring the wake-up closer.
        int timeoutMs = -1;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (openWatch_ >= 0) {
                watchIndex = count;
                fds[count++] = {openWatch_, POLLIN, 0};
            }
            if (master_ >= 0) {
                int greetingTimeoutMs = -1;
                GreetWhenDue(greetingTimeoutMs);
                short events = 0;
                // When nothing may be read, POLLIN is not requested; otherwise bytes waiting in
                // the terminal would end every poll at once and the thread would spin.
                bool mayRead = ReadAllowance() > 0;
                if (mayRead) events |= POLLIN;
                if (!output_.empty()) events |= POLLOUT;
                masterIndex = count;
                fds[count++] = {master_, events, 0};
                if (!mayRead) timeoutMs = MsUntilNextByte();
                int commandTimeoutMs = MsUntilNextCommandEnds();
                if (commandTimeoutMs >= 0 && (timeoutMs < 0 || commandTimeoutMs < timeoutMs))
                    timeoutMs = commandTimeoutMs;
                if (greetingTimeoutMs >= 0 && (timeoutMs < 0 || greetingTimeoutMs < timeoutMs))
                    timeoutMs = greetingTimeoutMs;
            }
        }
        if (::poll(fds, count, timeoutMs) < 0 && errno != EINTR) break;

        // Emptied completely, because a single byte left behind would end the next poll
        // immediately.
        char drain[64];
        while (::read(wakeRead_, drain, sizeof drain) > 0) {
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (watchIndex >= 0 && (fds[watchIndex].revents & POLLIN)) HandleOpenEvents();
        if (hangUpRequested_) CloseMaster();
        // Handling a line can close the master, so master_ is tested again before each of the
        // following steps.
        if (master_ >= 0) RunDueCommands();
        if (master_ >= 0 && masterIndex >= 0 && (fds[masterIndex].revents & POLLIN)) ReadAvailable();
        if (master_ >= 0) FlushOutput();
        changed_.notify_all();
    }
}

// Several opens seen in one round count as one. The events' contents are not looked at, since only
// opens of the slave are watched.
void FirmwareSimulator::HandleOpenEvents() {
    alignas(inotify_event) char events[1024];
    bool opened = false;
    while (::read(openWatch_, events, sizeof events) > 0) opened = true;
    if (!opened || master_ < 0) return;
    // A real line loses what was sent while nobody listened.
    ::tcflush(slave_, TCIFLUSH);
    if (options_.greeting && !options_.mute) {
        // Late, so that a port the host is still closing does not read it.
        greetingDue_ = true;
        greetAt_ = Clock::now() + std::chrono::milliseconds(options_.greetingDelayMs);
    }
}

// Queues the greeting when it is due; otherwise tells how long until it is.
void FirmwareSimulator::GreetWhenDue(int& timeoutMs) {
    if (!greetingDue_) return;
    auto now = Clock::now();
    if (now >= greetAt_) {
        greetingDue_ = false;
        QueueReply("start");
        return;
    }
    // The cast cuts off fractions of a millisecond; adding one keeps poll from returning before
    // the greeting is due.
    timeoutMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(greetAt_ - now).count()) + 1;
}

// How many bytes may be read now, limited by room in the receive buffer and by the simulated line
// speed. A byte costs ten bits on the wire, so 115200 baud gives 11520 bytes a second, and 1 ms
// after the last full catch-up the credit of 11.52 allows 11 bytes.
size_t FirmwareSimulator::ReadAllowance() {
    size_t space = input_.size() < options_.receiveBufferSize ? options_.receiveBufferSize - input_.size() : 0;
    // Bytes for a full ring still come off the line, to be lost.
    if (options_.loseOverflow) space = 4096;
    if (options_.baud <= 0) return space;
    double bytesPerSecond = options_.baud / 10.0;
    // Five milliseconds' worth of bytes, but at least one: at 1200 baud the share would be 0.6,
    // and rounding down would never let a byte through.
    double burst = std::max(1.0, bytesPerSecond / 200.0);
    double elapsed = std::chrono::duration<double>(Clock::now() - paceStart_).count();
    double credit = elapsed * bytesPerSecond - static_cast<double>(bytesRead_);
    if (credit > burst) {
        // An idle line does not store up bytes: restart the clock with a full burst.
        paceStart_ = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>((bytesRead_ + burst) / bytesPerSecond));
        credit = burst;
    }
    return std::min(space, static_cast<size_t>(std::max(0.0, std::floor(credit))));
}

int FirmwareSimulator::MsUntilNextByte() const {
    if (options_.baud <= 0) return -1;  // waiting for room in the receive buffer, not for time
    double bytesPerSecond = options_.baud / 10.0;
    double due = (bytesRead_ + 1) / bytesPerSecond;
    double elapsed = std::chrono::duration<double>(Clock::now() - paceStart_).count();
    // Rounded up so that the byte is due when poll returns, and at least 1 so the loop does not
    // spin. At 9600 baud a byte takes about 1.04 ms, which becomes 2.
    return std::max(1, static_cast<int>(std::ceil((due - elapsed) * 1000.0)));
}

void FirmwareSimulator::ReadAvailable() {
    // Asked again because time has passed since the poll was set up and finished commands may have
    // freed room.
    size_t allowance = ReadAllowance();
    if (allowance == 0) return;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, std::min(allowance, sizeof buffer));
    if (n <= 0) return;
    // Counted even when halted, since the pacing credit is worked out from this total.
    bytesRead_ += static_cast<uint64_t>(n);
    if (halted_) return;  // a killed firmware reads nothing
    // The record keeps what the host sent; the bit flips below change only the copy that goes on
    // to be parsed.
    received_.append(buffer, static_cast<size_t>(n));
    if (options_.corruptByteShare > 0)
        for (ssize_t i = 0; i < n; ++i)
            if (std::uniform_real_distribution<double>(0.0, 1.0)(random_) < options_.corruptByteShare)
                buffer[i] = static_cast<char>(buffer[i] ^ (1 << std::uniform_int_distribution<int>(0, 7)(random_)));
    size_t space = input_.size() < options_.receiveBufferSize ? options_.receiveBufferSize - input_.size() : 0;
    // Bytes are lost only with loseOverflow, as the allowance otherwise stays within the room.
    // With a buffer of 128 holding 120, 20 new bytes leave 8 kept and 12 lost.
    size_t kept = std::min(space, static_cast<size_t>(n));
    input_.append(buffer, kept);
    lostBytes_ += static_cast<size_t>(n) - kept;
    HandleCompleteLines();
}

// With timed commands a full queue stops the loop and leaves the text in input_, which can then
// fill up and hold back the host. RunDueCommands calls this again when a place is free.
void FirmwareSimulator::HandleCompleteLines() {
    while (master_ >= 0 && (options_.commandMs <= 0 || commands_.size() < options_.queueSize)) {
        // Either character ends a line, so CR LF yields an extra empty line, which is skipped
        // below.
        size_t end = input_.find_first_of("\r\n");
        if (end == std::string::npos) {
            // A line longer than the receive buffer is taken as it stands.
            if (input_.size() < options_.receiveBufferSize) return;
            end = input_.size();
        }
        std::string line = input_.substr(0, end);
        // Removed before the line is handled, because HandleLine may clear input_ on a rejection
        // or a reset.
        input_.erase(0, std::min(input_.size(), end + 1));
        if (!line.empty()) HandleLine(line);
    }
}

void FirmwareSimulator::HandleLine(const std::string& received) {
    // Stored before the damage done below. corruptLines counts in this list, with the first line
    // as 0.
    rawLines_.push_back(received);
    std::string line = received;
    bool corrupt =
        options_.corruptShare > 0 && std::uniform_real_distribution<double>(0.0, 1.0)(random_) < options_.corruptShare;
    if (options_.corruptLines.count(rawLines_.size() - 1) > 0) corrupt = true;
    if (corrupt) {
        size_t star = line.find('*');
        // The flip falls before the star if there is one, within the text the checksum covers. A
        // star in first place would make span 0 and the range below wrap around, so the whole line
        // is used then.
        size_t span = star == std::string::npos || star == 0 ? line.size() : star;
        size_t at = std::uniform_int_distribution<size_t>(0, span - 1)(random_);
        line[at] = static_cast<char>(line[at] ^ 1);
        ++corrupted_;
    }
    if (options_.commandBufferSize > 0 && line.size() >= options_.commandBufferSize)
        line.resize(options_.commandBufferSize - 1);
    std::string::size_type first = line.find_first_not_of(' ');
    // This path bypasses the handler: the line is not recorded as accepted and the last number
    // does not move.
    if (!options_.answerNumberedWith.empty() && first != std::string::npos && line[first] == 'N') {
        if (!options_.mute) {
            QueueReply(options_.answerNumberedWith);
            QueueReply("ok");
        }
        return;
    }
    // A longer list afterwards is the sign that a numbered line was accepted; manual and rejected
    // lines leave it unchanged.
    size_t acceptedBefore = handler_.Accepted().size();
    FirmwareReaction reaction = handler_.HandleLine(line);
    if (handler_.Accepted().size() > acceptedBefore && ResetOrHaltAfterAccepted()) return;
    // A taken command answers once it has run; a rejected line at once.
    if (options_.commandMs > 0 && !reaction.discardInput) {
        // Commands run one after another, each starting when the one queued before it ends. With
        // commandMs at 50, two lines arriving together are answered after 50 and 100 ms.
        Clock::time_point start = commands_.empty() ? Clock::now() : commands_.back().done;
        int ms = options_.commandMs;
        if (handler_.Accepted().size() > acceptedBefore) ms += DwellMs(handler_.Accepted().back().text);
        commands_.push_back({start + std::chrono::milliseconds(ms), reaction.replies});
        // Emptied so that the replies are not also sent right away below.
        reaction.replies.clear();
    }
    if (!options_.mute)
        for (const std::string& reply : reaction.replies) QueueReply(reply);
    if (reaction.discardInput) input_.clear();
    // CloseMaster empties output_, so the replies to this last line never reach the host.
    if (options_.hangUpAfterAccepted >= 0 &&
        handler_.Accepted().size() >= static_cast<size_t>(options_.hangUpAfterAccepted)) {
        CloseMaster();
    }
}

void FirmwareSimulator::Queue(const std::string& bytes) { output_ += bytes; }

void FirmwareSimulator::QueueReply(const std::string& line) {
    output_ += line + LineEnd(options_.crlf);
    if (options_.zeroAfterReplies) output_ += '\0';
}

// The reset or the halt a just accepted line brings, if any; then the line's
// own replies are not sent.
bool FirmwareSimulator::ResetOrHaltAfterAccepted() {
    size_t accepted = handler_.Accepted().size();
    // A negative setting turns the event off. Comparing for equality ties it to the one line that
    // brings the count to that number.
    auto due = [accepted](int after) { return after >= 0 && accepted == static_cast<size_t>(after); };
    if (!restarted_ && due(options_.restartAfterAccepted)) {
        restarted_ = true;
        commands_.clear();
        input_.clear();
        // Numbering starts over, so the host's next number is rejected unless it is 1 or comes
        // with M110. The list of accepted lines is kept.
        handler_.SetLastNumber(0);
        if (!options_.mute && options_.restartGreets) {
            // Sent without a line end of its own, so "start" follows directly on the same line
            // unless the text brings one.
            Queue(options_.restartCut);
            QueueReply("start");
            QueueReply("echo: External Reset");
        }
        return true;
    }
    if (!halted_ && due(options_.haltAfterAccepted)) {
        // From here on ReadAvailable takes bytes off the line and throws them away, so the host
        // can still write but gets no answers to its lines.
        halted_ = true;
        commands_.clear();
        input_.clear();
        if (!options_.mute) QueueReply("Error:Printer halted. kill() called!");
        return true;
    }
    return false;
}

void FirmwareSimulator::RunDueCommands() {
    bool ended = false;
    // The front command always ends first, since each one starts no earlier than the end of the
    // one before it.
    while (!commands_.empty() && commands_.front().done <= Clock::now()) {
        if (!options_.mute)
            for (const std::string& reply : commands_.front().replies) QueueReply(reply);
        commands_.pop_front();
        ended = true;
    }
    if (ended) HandleCompleteLines();
}

int FirmwareSimulator::MsUntilNextCommandEnds() const {
    if (commands_.empty()) return -1;
    // The cast rounds down, so one is added: 2.7 ms left becomes a wait of 3, and a command
    // already overdue gives 1.
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(commands_.front().done - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, wait)) + 1;
}

void FirmwareSimulator::FlushOutput() {
    while (!output_.empty() && master_ >= 0) {
        ssize_t n = ::write(master_, output_.data(), output_.size());
        if (n <= 0) return;  // full: poll tells when there is room again
        // A write may take only part of the text; the rest stays in order for the next round.
        output_.erase(0, static_cast<size_t>(n));
    }
}

// Call with mutex_ held. Both ends must go for the line to be down, and unsent output is dropped.
// A repeated call does nothing.
void FirmwareSimulator::CloseMaster() {
    if (master_ < 0 && slave_ < 0) return;
    hungUp_ = true;
    CloseIfOpen(master_);
    CloseIfOpen(slave_);
    output_.clear();
    changed_.notify_all();
}

// The predicate runs with mutex_ held and is tested before any waiting, so a condition already met
// returns at once. On a timeout the result is its last value.
template <typename Predicate>
bool FirmwareSimulator::WaitFor(int timeoutMs, Predicate predicate) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), predicate);
}

bool FirmwareSimulator::WaitForAccepted(size_t count, int timeoutMs) const {
    return WaitFor(timeoutMs, [&] { return handler_.Accepted().size() >= count; });
}

bool FirmwareSimulator::WaitForRawLines(size_t count, int timeoutMs) const {
    return WaitFor(timeoutMs, [&] { return rawLines_.size() >= count; });
}

bool FirmwareSimulator::WaitForManualCommands(size_t count, int timeoutMs) const {
    return WaitFor(timeoutMs, [&] { return handler_.ManualCommands().size() >= count; });
}

// Processor time, not elapsed time: sleeping in poll adds nothing. Returns 0 once the thread has
// been joined or if the clock cannot be read.
double FirmwareSimulator::ThreadCpuSeconds() {
    if (!thread_.joinable()) return 0;
    clockid_t clock;
    timespec used{};
    if (::pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 || ::clock_gettime(clock, &used) != 0) return 0;
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

bool FirmwareSimulator::WaitForManualCommand(const std::string& command, size_t from, int timeoutMs) const {
    return WaitFor(timeoutMs, [&] {
        const std::vector<std::string>& commands = handler_.ManualCommands();
        // Only commands from index `from` on count, which lets a caller skip those it has already
        // seen. The size test keeps the start iterator inside the list.
        return from < commands.size() && std::find(commands.begin() + static_cast<long>(from), commands.end(),
                                                   command) != commands.end();
    });
}

// Returns a copy made under the lock, because the thread may add to the list at any moment.
std::vector<AcceptedLine> FirmwareSimulator::Accepted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handler_.Accepted();
}

std::vector<std::string> FirmwareSimulator::ManualCommands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handler_.ManualCommands();
}

std::vector<std::string> FirmwareSimulator::RawLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rawLines_;
}

std::string FirmwareSimulator::ReceivedBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

int FirmwareSimulator::ResendRequests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handler_.ResendRequests();
}

int FirmwareSimulator::CorruptedLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return corrupted_;
}

size_t FirmwareSimulator::LostBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lostBytes_;
}

int FirmwareSimulator::LastNumber() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return handler_.LastNumber();
}

// Extra run time of a G4 command: "G4 P500" gives 500 and "G4 S1.5" gives 1500. P is looked for
// first and wins if both are present.
int FirmwareSimulator::DwellMs(const std::string& command) const {
    if (!options_.dwells || command.rfind("G4 ", 0) != 0) return 0;
    for (char unit : {'P', 'S'}) {
        size_t at = command.find(unit, 3);
        if (at == std::string::npos) continue;
        double value = std::atof(command.c_str() + at + 1);
        return static_cast<int>(unit == 'S' ? value * 1000 : value);
    }
    return 0;
}
