// Prints what the timeline of a print job costs at the print's start: the
// time to estimate every line of a job (as StartPrint does, from a job held
// in memory) against the time to copy the job's lines, and the bytes the
// timeline keeps.  bench/timeline_bench [LINES] (default 8 million).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gcode/PrintEstimate.h"
#include "printer/JobStore.h"
#include "printer/JobTimelineOf.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Short extruding moves around a square, a layer change every 2000 lines.
JobStore MakeJob(std::size_t lines) {
    JobStore job;
    char line[96];
    double e = 0;
    for (std::size_t i = 0; i < lines; ++i) {
        if (i % 2000 == 0) {
            std::snprintf(line, sizeof line, "G1 Z%.2f F3000", 0.2 + 0.2 * static_cast<double>(i / 2000));
        } else {
            e += 0.05;
            double x = 50 + static_cast<double>(i % 97) * 0.4, y = 50 + static_cast<double>(i % 89) * 0.4;
            std::snprintf(line, sizeof line, "G1 X%.3f Y%.3f E%.5f F1800", x, y, e);
        }
        job.Add(line);
    }
    return job;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t lines = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 8000000;
    Clock::time_point start = Clock::now();
    JobStore job = MakeJob(lines);
    double made = SecondsSince(start);

    start = Clock::now();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < job.Size(); ++i) bytes += job.Line(i).size();
    double read = SecondsSince(start);

    start = Clock::now();
    JobTimeline timeline = TimelineOf(job, EstimateOptions());
    double estimated = SecondsSince(start);

    std::printf("job: %zu lines, %zu bytes of commands, made in %.2f s, read through in %.2f s\n", job.Size(), bytes,
                made, read);
    std::printf("timeline: %.2f s (%.0f ns a line), %zu checkpoints of %zu lines, %zu bytes kept; estimate %.0f s\n",
                estimated, 1e9 * estimated / static_cast<double>(lines), timeline.checkpoints.size(),
                timeline.interval, timeline.checkpoints.capacity() * sizeof(float), timeline.seconds);
    return 0;
}
