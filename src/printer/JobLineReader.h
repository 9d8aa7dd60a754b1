#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printer/JobSource.h"

// Reads the lines of a job's text one after the other through a window of
// a fixed size, so that a text of any length costs the window (and a line
// longer than it, while it is read).  Lines end as in a print's walk of a
// G-code text (EndsJobLine): at a line feed, a carriage return (alone or
// before a line feed) or a zero byte.
class JobLineReader {
public:
    static constexpr std::size_t DefaultWindowBytes = 64 * 1024;

    // The source must outlive the reader.
    explicit JobLineReader(const JobSource& source, std::size_t windowBytes = DefaultWindowBytes);

    // The next line starts at offset, which is the start of a line.
    void Seek(std::uint64_t offset);
    // The next line without its end, and where it starts; false at the end
    // of the text.  The text stays valid until the next call.  NextNotEmpty
    // passes over empty lines and adds how many to skipped.
    bool Next(std::string_view& line, std::uint64_t& offset);
    bool NextNotEmpty(std::string_view& line, std::uint64_t& offset, std::uint64_t& skipped);

private:
    bool Read(std::string_view& line, std::uint64_t& offset, std::uint64_t* skipped);
    // The next window of text; false at the end.
    bool Fill();
    bool AtEnd();
    // Passes over empty lines, counting them; false at the end of the text.
    bool SkipEmptyLines(std::uint64_t& skipped);
    void SkipLineFeedAfterReturn();

    const JobSource& source_;
    std::vector<char> window_;
    std::uint64_t windowOffset_ = 0;  // of window_[0] in the text
    std::size_t used_ = 0;
    std::size_t filled_ = 0;
    bool afterReturn_ = false;  // the last line ended at a carriage return
    std::string carry_;         // a line that runs past the window
};
