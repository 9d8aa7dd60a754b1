/*
 * Works out a job's elapsed and remaining time from moments its callers pass in. Nothing ticks
 * here: holds, lines done and pace move on only in Start, Finish and Read. Read turns the
 * connection's state into a hold or release of the clock, then fills a PaceInput for TimeLeft. The
 * private helpers take no lock and rely on the caller holding mutex_.
 */
#include "printer/PrintClock.h"

#include <algorithm>
#include <utility>

namespace {

double Seconds(PrintClock::Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

}  // namespace

void PrintClock::Start(JobTimeline timeline, Time now) {
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
    finished_ = false;
    timeline_ = std::move(timeline);
    start_ = now;
    held_ = false;
    heldTotal_ = {};
    linesDone_ = 0;
    progressRunning_ = 0;
    paceStarted_ = false;
}

void PrintClock::Finish(Time now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_ || finished_) return;
    Unhold(now);
    finished_ = true;
    finishedAt_ = now;
    linesDone_ = timeline_.lines;
}

std::optional<PrintTimes> PrintClock::Read(const JobState& job, Time now) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) return std::nullopt;
    PrintTimes times;
    times.lines = timeline_.lines;
    std::size_t taken = std::min(job.linesTaken, timeline_.lines);
    // linesDone_ is still the previous reading's count here.
    if (finished_ || (!job.running && linesDone_ >= timeline_.lines)) {
        times.state = PrintTimes::State::Done;
        times.linesDone = timeline_.lines;
        times.elapsed = RunningSeconds(finished_ ? finishedAt_ : now);
        times.left = 0.0;
        return times;
    }
    if (job.running || job.busy)
        Unhold(now);
    else
        Hold(now);
    // A running job's count is taken as it is, even if it falls. Otherwise the larger one stands:
    // 40 lines done stay 40 when an ended job reports 0.
    std::size_t done = job.running ? taken : std::max(linesDone_, taken);
    if (!job.running) times.state = job.stopped ? PrintTimes::State::Stopped : PrintTimes::State::Paused;
    PaceInput pace;
    pace.elapsed = RunningSeconds(now);
    // Must come before linesDone_ is overwritten, as the comparison detects progress.
    if (done != linesDone_) progressRunning_ = pace.elapsed;
    linesDone_ = done;
    pace.estimatedTotal = timeline_.seconds;
    pace.estimatedDone = timeline_.SecondsBefore(linesDone_);
    pace.currentLine = timeline_.SecondsBefore(linesDone_ + 1) - pace.estimatedDone;
    pace.sinceProgress = pace.elapsed - progressRunning_;
    pace.linesDone = linesDone_;
    pace.lines = timeline_.lines;
    // If the estimate first moves at 90 running seconds with 5 s done, and later stands at 25 s
    // done at 120, the pace is 20 estimated against 30 actual; the first 90 seconds don't count.
    if (!paceStarted_ && job.running && pace.estimatedDone > 0) {
        paceStarted_ = true;
        paceStartRunning_ = progressRunning_;
        paceStartEstimate_ = pace.estimatedDone;
    }
    if (paceStarted_) {
        pace.paceEstimated = pace.estimatedDone - paceStartEstimate_;
        pace.paceActual = progressRunning_ - paceStartRunning_;
    }
    times.linesDone = linesDone_;
    times.elapsed = pace.elapsed;
    times.left = TimeLeft(pace);
    return times;
}

double PrintClock::RunningSeconds(Time now) const {
    Clock::duration held = heldTotal_ + (held_ ? now - heldSince_ : Clock::duration{});
    // An open hold counts up to now: started at 0, held since 10, read at 25 gives 10. The caller
    // takes now before the lock, so it can lie before start_; hence the floor of 0.
    return std::max(0.0, Seconds(now - start_ - held));
}

void PrintClock::Hold(Time now) {
    // Repeated readings during a pause must not move heldSince_, or the time held so far would be
    // lost.
    if (held_) return;
    held_ = true;
    heldSince_ = now;
}

void PrintClock::Unhold(Time now) {
    if (!held_) return;
    held_ = false;
    heldTotal_ += now - heldSince_;
}
