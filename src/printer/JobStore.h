#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printer/JobLineReader.h"
#include "printer/JobSource.h"

struct JobCheck;

// The lines of a print job, read as they are sent through a window of the
// text they come from, and found again by where they begin: the offset of
// one line in every CheckpointLines, the lines between read from there.
// A job of a file holds no text at all: its lines are read from the file
// (the window's G-code is printed from a copy in a file, JobSnapshot).  A
// job built here line by line, or copied from a text, holds its lines in
// one buffer, each ended by a line feed.  Neither keeps anything per line.
class JobStore {
public:
    static constexpr std::size_t CheckpointLines = 64;

    JobStore();
    explicit JobStore(const std::vector<std::string>& lines);
    ~JobStore();
    JobStore(JobStore&& other) noexcept;
    JobStore& operator=(JobStore&& other) noexcept;

    // The job lines of a source, as CheckJob finds them, read from it while
    // the job is sent (a file, which must not change meanwhile); the check
    // is made on the same walk.
    static JobStore Reading(std::unique_ptr<JobSource> source, JobCheck& check, std::optional<int> limit,
                            float speedMultiplier = 1.0f,
                            std::size_t windowBytes = JobLineReader::DefaultWindowBytes);
    // The job lines of a source that check found, copied.
    static JobStore Copying(const JobSource& source, const JobCheck& check);

    // A line holds no line end (line feed, carriage return, zero byte).
    void Add(std::string_view line);
    void Clear();

    std::size_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Line i, valid until the next call.  Throws JobReadError when the text
    // it comes from is no longer what it was, std::out_of_range past the end.
    std::string_view Line(std::size_t i);
    std::string_view operator[](std::size_t i) { return Line(i); }
    std::vector<std::string> Copy() const;

    // Whether the lines are held in memory, rather than read from a file.
    bool HoldsText() const { return text_ != nullptr; }
    // Bytes held for the job: its text when it holds it, the checkpoints,
    // the reading window.
    std::size_t HeldBytes() const;

private:
    std::string_view ReadNext(JobLineReader& reader) const;

    std::unique_ptr<JobSource> source_;
    TextJobSource* text_ = nullptr;  // the source, when the job holds its text
    bool everyLine_ = true;          // else only the lines that hold a command are the job's
    std::size_t windowBytes_ = JobLineReader::DefaultWindowBytes;
    std::size_t count_ = 0;
    std::vector<std::uint64_t> checkpoints_;
    std::unique_ptr<JobLineReader> reader_;
    std::size_t next_ = 0;    // the line reader_ reads next
    std::string_view last_;  // the line before it, as reader_ gave it
};
