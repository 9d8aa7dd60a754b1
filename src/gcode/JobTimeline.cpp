/*
 * Answers how far into a job a line is in time, from sparse checkpoints.
 */
#include "gcode/JobTimeline.h"

#include <algorithm>

std::size_t JobTimeline::IntervalFor(std::size_t lines) {
    return std::max<std::size_t>(1, (lines + MaxCheckpoints - 1) / MaxCheckpoints);
}

double JobTimeline::SecondsBefore(std::size_t line) const {
    std::size_t k = line / interval;
    if (line >= lines || k >= checkpoints.size()) return seconds;
    std::size_t from = k * interval;
    std::size_t to = std::min(from + interval, lines);
    double start = checkpoints[k];
    double end = k + 1 < checkpoints.size() ? checkpoints[k + 1] : seconds;
    return start + (end - start) * static_cast<double>(line - from) / static_cast<double>(to - from);
}
