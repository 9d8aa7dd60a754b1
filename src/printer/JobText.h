#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JobSource;

// A line feed, a carriage return or a zero byte: each ends a job line.
inline bool EndsJobLine(char c) { return c == '\n' || c == '\r' || c == '\0'; }

// Whether a line of a G-code text is a job line: it holds a command (not
// blank, not only a comment or an N word).
bool HoldsCommand(std::string_view line);

// The lines of a G-code text from position `from` on, each ended by a line
// feed, a carriage return (alone or before a line feed) or a zero byte.
std::vector<std::string> SplitJobLines(const std::string& text, std::size_t from = 0);

// The same lines handed one at a time to visit(std::string_view), without
// keeping them.
template <typename Visit>
void ForEachJobLine(const std::string& text, std::size_t from, Visit visit) {
    std::size_t start = from;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && !EndsJobLine(text[end])) ++end;
        visit(std::string_view(text).substr(start, end - start));
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

// Where a print's walk of a G-code text begins: the start of the line that
// holds character position 2.
std::size_t JobStart(const std::string& text);

// The job lines of a text whose numbered form ("N" + number, the command
// without its comment, "*" + checksum) would be longer than the firmware
// takes, limit bytes with the zero byte that ends a command in its buffer:
// at most limit - 1 characters go before the line end.  A longer line is cut
// at the firmware, fails its checksum and comes back for ever.  Lines are
// counted from 1 in the text; the first few are kept, all are counted.
// The speed multiplier is applied as sending applies it (it can lengthen F).
struct LongLines {
    static constexpr std::size_t Kept = 5;
    std::vector<int> first;
    int count = 0;
    int longestLine = 0;
    std::size_t longestBytes = 0;
};
LongLines FindLongLines(const std::string& text, int limit, float speedMultiplier = 1.0f);
// "line 4 is 130 bytes ..." or "3 lines are longer ...: lines 4, 9 and 12 ...".
std::string DescribeLongLines(const LongLines& found, int limit);

// The first line of a text that no firmware could take for a command
// (control bytes, or words that are no G-code), counted from 1, with its
// text made printable; none when every line is a command, a comment or blank.
struct NoCommandLine {
    int number = 0;
    std::string text;
};
std::optional<NoCommandLine> FirstNoCommandLine(const std::string& text);

// What one walk over the text of a job finds before it is printed: its
// first line that is no command, its lines too long for the firmware (when
// a limit is given) and its job lines (from the line holding character
// position 2 on, every line that holds a command), each handed to
// onJobLine(offset in the text, line) on the way.
struct JobCheck {
    std::optional<NoCommandLine> noCommand;
    LongLines tooLong;
    std::uint64_t jobLines = 0;
    std::uint64_t jobBytes = 0;  // the job lines' text
};
using JobLineVisit = std::function<void(std::uint64_t offset, std::string_view line)>;
JobCheck CheckJob(const JobSource& source, std::optional<int> limit, float speedMultiplier = 1.0f,
                  const JobLineVisit& onJobLine = {});
