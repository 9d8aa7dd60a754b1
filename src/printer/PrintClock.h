#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>

#include "gcode/JobTimeline.h"
#include "printer/PrintTimes.h"

// The clock of one print job: how long it has run and how long it has to
// go.  The job runs from Start; while it is held (paused, or stopped by the
// connection) and the printer has answered every line sent, its clock
// stands still, so the elapsed time is the printing time and a pause does
// not make the pace look slower.  The time left
// follows TimeLeft, its pace measured from the first reading at which the
// estimate had moved on.
//
// Readings come from whichever thread shows them, Finish from the thread
// that ends the job: every call takes the clock's own lock.
class PrintClock {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    // What the connection says of the job at a reading.
    struct JobState {
        bool running = false;  // lines go out
        bool stopped = false;  // held by the connection rather than by the user
        bool busy = false;     // held, but lines sent before are still unanswered: the printer works on
        std::size_t linesTaken = 0;
    };

    void Start(JobTimeline timeline, Time now);
    // Every line went through.
    void Finish(Time now);
    // None before the first Start.  Once the job is not running the lines
    // taken no longer go down (a job that ended counts none).
    std::optional<PrintTimes> Read(const JobState& job, Time now);

private:
    double RunningSeconds(Time now) const;
    void Hold(Time now);
    void Unhold(Time now);

    mutable std::mutex mutex_;
    bool started_ = false;
    bool finished_ = false;
    JobTimeline timeline_;
    Time start_{};
    Time finishedAt_{};
    bool held_ = false;
    Time heldSince_{};
    Clock::duration heldTotal_{};
    std::size_t linesDone_ = 0;
    double progressRunning_ = 0;  // running seconds when linesDone_ last changed
    bool paceStarted_ = false;
    double paceStartRunning_ = 0;
    double paceStartEstimate_ = 0;
};
