#pragma once

#include <cstddef>
#include <vector>

// The estimated time through a print job, line by line: the seconds the
// estimate gives the job's lines before every interval-th line, and the
// whole.  However long the job, it keeps at most MaxCheckpoints of them
// (256 KB): a job of 8 million lines keeps one every 123 lines.
struct JobTimeline {
    static constexpr std::size_t MaxCheckpoints = std::size_t{1} << 16;

    std::size_t lines = 0;
    std::size_t interval = 1;
    std::vector<float> checkpoints;  // entry k: the seconds before line k * interval
    double seconds = 0;              // the whole job

    // The interval that keeps a job of this many lines within MaxCheckpoints.
    static std::size_t IntervalFor(std::size_t lines);
    // The estimated seconds of lines 0 to line - 1: at a checkpoint as kept,
    // between two as the line's share of the lines between them; the whole
    // from the last line on.
    double SecondsBefore(std::size_t line) const;
};
