/*
 * Splits a job's text into lines while holding one window of it. used_ is the next unread byte in
 * the window and filled_ the end of its text; Fill loads the piece that follows. Read serves both
 * public calls and returns a view into the window, or into carry_ when the line began in an
 * earlier one.
 */
#include "printer/JobLineReader.h"

#include <algorithm>

#include "printer/JobText.h"

// A window of no bytes would read nothing and look like the end of the text.
JobLineReader::JobLineReader(const JobSource& source, std::size_t windowBytes)
    : source_(source), window_(std::max<std::size_t>(windowBytes, 1)) {}

void JobLineReader::Seek(std::uint64_t offset) {
    afterReturn_ = false;
    carry_.clear();
    // Lines a little back (a resend) are often still in the window.
    if (offset >= windowOffset_ && offset <= windowOffset_ + filled_) {
        // With a window at 1000 holding 500 bytes, offset 1200 gives used_ = 200; 1500 gives used_
        // = filled_, and the next call loads what follows.
        used_ = static_cast<std::size_t>(offset - windowOffset_);
        return;
    }
    windowOffset_ = offset;
    used_ = filled_ = 0;
}

bool JobLineReader::Fill() {
    // Moves on by what was read, not by the window's size, since a read may come back short.
    windowOffset_ += filled_;
    used_ = 0;
    filled_ = source_.ReadAt(windowOffset_, window_.data(), window_.size());
    return filled_ > 0;
}

bool JobLineReader::AtEnd() { return used_ == filled_ && !Fill(); }

// A line feed after a carriage return ends the same line, in the next window too.
void JobLineReader::SkipLineFeedAfterReturn() {
    if (!afterReturn_) return;
    afterReturn_ = false;
    if (!AtEnd() && window_[used_] == '\n') ++used_;
}

// A run of line ends is a run of empty lines.
bool JobLineReader::SkipEmptyLines(std::uint64_t& skipped) {
    for (;;) {
        SkipLineFeedAfterReturn();
        if (AtEnd()) return false;
        const char* at = window_.data() + used_;
        const char* stop = window_.data() + filled_;
        while (at < stop && EndsJobLine(*at)) {
            ++skipped;
            // "\r\n\n" counts as two empty lines: the return takes its line feed along, the second
            // line feed stands alone.
            if (*at++ != '\r') continue;
            if (at == stop) {
                afterReturn_ = true;
                break;
            }
            if (*at == '\n') ++at;
        }
        used_ = static_cast<std::size_t>(at - window_.data());
        if (at < stop) return true;
    }
}

bool JobLineReader::Next(std::string_view& line, std::uint64_t& offset) { return Read(line, offset, nullptr); }

bool JobLineReader::NextNotEmpty(std::string_view& line, std::uint64_t& offset, std::uint64_t& skipped) {
    return Read(line, offset, &skipped);
}

bool JobLineReader::Read(std::string_view& line, std::uint64_t& offset, std::uint64_t* skipped) {
    if (skipped) {
        if (!SkipEmptyLines(*skipped)) return false;
    } else {
        SkipLineFeedAfterReturn();
        if (AtEnd()) return false;
    }
    // Taken only now, because the calls above may have loaded another window.
    offset = windowOffset_ + used_;
    carry_.clear();
    for (;;) {
        const char* begin = window_.data() + used_;
        const char* stop = window_.data() + filled_;
        const char* end = std::find_if(begin, stop, EndsJobLine);
        if (end != stop) {
            used_ = static_cast<std::size_t>(end - window_.data()) + 1;
            afterReturn_ = *end == '\r';
            if (carry_.empty()) {
                line = std::string_view(begin, static_cast<std::size_t>(end - begin));
            } else {
                carry_.append(begin, end);
                line = carry_;
            }
            return true;
        }
        // With a window of 4 bytes, "G1 X10\n" leaves "G1 X" here; the next window adds "10" and
        // the line is whole.
        carry_.append(begin, stop);
        used_ = filled_;
        if (!Fill()) {
            line = carry_;  // the last line, without an end
            return true;
        }
    }
}
