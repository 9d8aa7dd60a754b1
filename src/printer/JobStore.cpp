/*
 * Keeps a job as a source text plus the offset of every 64th job line, and finds the other lines
 * by reading forward from there. Reading walks a source and keeps it; Copying and Add fill a
 * buffer of the store's own instead. Line keeps one reader open, so lines asked for in order cost
 * no seek, while Copy uses a separate reader. The count, the checkpoints and the rule for which
 * lines belong to the job must agree, or a line number leads to the wrong text.
 */
#include "printer/JobStore.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "printer/JobText.h"

JobStore::JobStore() {
    auto text = std::make_unique<TextJobSource>();
    text_ = text.get();
    source_ = std::move(text);
}

JobStore::JobStore(const std::vector<std::string>& lines) : JobStore() {
    for (const std::string& line : lines) Add(line);
}

JobStore::~JobStore() = default;
JobStore::JobStore(JobStore&& other) noexcept { *this = std::move(other); }

// What is left behind holds no lines.
JobStore& JobStore::operator=(JobStore&& other) noexcept {
    if (this == &other) return *this;
    source_ = std::move(other.source_);
    // The raw pointer still fits the source just moved, since only its owner changed.
    text_ = std::exchange(other.text_, nullptr);
    everyLine_ = other.everyLine_;
    windowBytes_ = other.windowBytes_;
    count_ = std::exchange(other.count_, 0);
    checkpoints_ = std::move(other.checkpoints_);
    reader_ = std::move(other.reader_);
    next_ = std::exchange(other.next_, 0);
    last_ = other.last_;
    return *this;
}

JobStore JobStore::Reading(std::unique_ptr<JobSource> source, JobCheck& check, std::optional<int> limit,
                           float speedMultiplier, std::size_t windowBytes) {
    JobStore job;
    job.text_ = nullptr;
    // Blank and comment lines stay in the source between the counted ones, so reading must skip
    // them again.
    job.everyLine_ = false;
    job.windowBytes_ = windowBytes;
    check = CheckJob(*source, limit, speedMultiplier, [&job](std::uint64_t offset, std::string_view) {
        if (job.count_ % CheckpointLines == 0) job.checkpoints_.push_back(offset);
        ++job.count_;
    });
    job.checkpoints_.shrink_to_fit();
    // Handed over only after the walk, which reads through it.
    job.source_ = std::move(source);
    return job;
}

JobStore JobStore::Copying(const JobSource& source, const JobCheck& check) {
    JobStore job;
    job.text_->Text().reserve(static_cast<std::size_t>(check.jobBytes + check.jobLines));
    job.checkpoints_.reserve(static_cast<std::size_t>(check.jobLines / CheckpointLines + 1));
    CheckJob(source, std::nullopt, 1.0f, [&job](std::uint64_t, std::string_view line) { job.Add(line); });
    return job;
}

void JobStore::Add(std::string_view line) {
    if (!text_) throw std::logic_error("a job read from a file takes no more lines");
    // A line end inside would be read back as two lines and shift the ones after it.
    if (std::any_of(line.begin(), line.end(), EndsJobLine)) throw std::invalid_argument("a job line holds no line end");
    std::string& text = text_->Text();
    if (count_ % CheckpointLines == 0) checkpoints_.push_back(text.size());
    text.append(line);
    text += '\n';
    ++count_;
    // The reader's window may have been filled before this line was added.
    reader_.reset();
}

// A fresh store holds its own text, so Add works again even after Reading.
void JobStore::Clear() { *this = JobStore(); }

std::string_view JobStore::Line(std::size_t i) {
    if (i >= count_) throw std::out_of_range("no job line " + std::to_string(i));
    // A line not sent for want of room is asked for again.
    if (reader_ && i + 1 == next_) return last_;
    try {
        if (!reader_ || i != next_) {
            if (!reader_) reader_ = std::make_unique<JobLineReader>(*source_, windowBytes_);
            std::size_t checkpoint = i / CheckpointLines;
            reader_->Seek(checkpoints_[checkpoint]);
            for (next_ = checkpoint * CheckpointLines; next_ < i; ++next_) ReadNext(*reader_);
        }
        last_ = ReadNext(*reader_);
        ++next_;
        return last_;
    } catch (...) {
        reader_.reset();  // where it stands is unknown: the next read starts over
        throw;
    }
}

std::string_view JobStore::ReadNext(JobLineReader& reader) const {
    std::string_view line;
    std::uint64_t offset = 0;
    std::uint64_t skipped = 0;
    for (;;) {
        bool read = everyLine_ ? reader.Next(line, offset) : reader.NextNotEmpty(line, offset, skipped);
        if (!read) throw JobReadError("the job's text ended before its last line");
        if (everyLine_ || HoldsCommand(line)) return line;
    }
}

std::vector<std::string> JobStore::Copy() const {
    std::vector<std::string> lines;
    if (count_ == 0) return lines;
    lines.reserve(count_);
    JobLineReader reader(*source_, windowBytes_);
    reader.Seek(checkpoints_.front());
    for (std::size_t i = 0; i < count_; ++i) lines.emplace_back(ReadNext(reader));
    return lines;
}

std::size_t JobStore::HeldBytes() const {
    std::size_t bytes = checkpoints_.capacity() * sizeof(std::uint64_t);
    if (text_) bytes += text_->Text().capacity();
    if (reader_) bytes += windowBytes_;
    return bytes;
}
