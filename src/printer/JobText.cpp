/*
 * Walks a G-code text once and gathers what must be known before it is printed: the first line
 * that is no command, the lines too long to send, and the job lines themselves. CheckJob is the
 * centre; FindLongLines and FirstNoCommandLine run it and return one part of its result.
 * HoldsCommand decides what counts as a job line both in this walk and when JobStore reads the
 * lines back, so a change to it affects both. Text line numbers count from 1 for messages, while
 * job lines count from 0 for the wire.
 */
#include "printer/JobText.h"

#include <climits>

#include "printer/JobLineReader.h"
#include "printer/JobSource.h"
#include "printer/WireFormat.h"

namespace {

// At most this much of a bad line is shown.
constexpr std::size_t kShownLength = 60;

std::string Printable(std::string_view line) {
    std::string shown;
    for (char c : line.substr(0, kShownLength)) {
        auto code = static_cast<unsigned char>(c);
        shown += code < ' ' || code == 127 ? '?' : c;
    }
    if (line.size() > kShownLength) shown += "...";
    return shown;
}

// Line numbers as messages give them.
int Counted(std::uint64_t number) { return number > INT_MAX ? INT_MAX : static_cast<int>(number); }

// Whether the line, past its blanks, is a comment or an old checksum only.
bool CommentOnly(std::string_view line) {
    std::size_t first = line.find_first_not_of(" \t");
    // A blank line counts here too; npos must be tested before it is used as an index.
    return first == std::string_view::npos || line[first] == ';' || line[first] == '*';
}

bool NoCommand(std::string_view line) { return !CommentOnly(line) && IsNoCommand(std::string(line)); }

// Where the walk of a job begins in a source, as JobStart finds it in a text.
std::uint64_t JobStartOf(const JobSource& source) {
    char first[2];
    std::size_t read = source.ReadAt(0, first, sizeof first);
    // The later line end wins: "\r\n" gives 2, "\nG" gives 1 and "G1" gives 0.
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < read; ++i)
        if (EndsJobLine(first[i])) start = i + 1;
    return start;
}

// Builds the line as LineProtocol sends it, multiplier first, then number and checksum, and
// measures it without the closing "\r\n". jobIndex is the number on the wire, whose digits add to
// the length; number is the line in the text, for messages.
void CountIfLong(LongLines& found, std::string_view view, std::uint64_t jobIndex, std::size_t longest, int number,
                 float speedMultiplier) {
    std::string line(view);
    if (speedMultiplier != 1.0f && line.find('F') != std::string::npos)
        line = ApplySpeedMultiplier(line, speedMultiplier);
    std::size_t bytes = NumberedLine(line, Counted(jobIndex)).size();
    if (bytes <= longest) return;
    if (found.first.size() < LongLines::Kept) found.first.push_back(number);
    ++found.count;
    // A tie keeps the earlier line.
    if (bytes > found.longestBytes) {
        found.longestBytes = bytes;
        found.longestLine = number;
    }
}

}  // namespace

bool HoldsCommand(std::string_view line) { return !CommentOnly(line) && !CleanCommand(std::string(line)).empty(); }

JobCheck CheckJob(const JobSource& source, std::optional<int> limit, float speedMultiplier,
                  const JobLineVisit& onJobLine) {
    JobCheck check;
    // A text of at most two characters holds no job.
    bool holdsJob = source.Size() > 2;
    std::uint64_t start = holdsJob ? JobStartOf(source) : 0;
    // A limit of 96 leaves 95 bytes for the line; a limit of 1 or less leaves 0.
    std::size_t longest = limit && *limit > 1 ? static_cast<std::size_t>(*limit - 1) : 0;
    JobLineReader reader(source);
    std::string_view line;
    std::uint64_t offset = 0;
    std::uint64_t number = 0;  // every line counts, empty ones too
    while (reader.NextNotEmpty(line, offset, number)) {
        int shownNumber = Counted(++number);
        // Tested before the job's start is considered, so a bad line ahead of it is reported too.
        if (!check.noCommand && NoCommand(line)) check.noCommand = NoCommandLine{shownNumber, Printable(line)};
        if (!holdsJob || offset < start || !HoldsCommand(line)) continue;
        // jobLines is still the index of this line here; the increment comes after.
        if (limit) CountIfLong(check.tooLong, line, check.jobLines, longest, shownNumber, speedMultiplier);
        ++check.jobLines;
        check.jobBytes += line.size();
        if (onJobLine) onJobLine(offset, line);
    }
    return check;
}

std::vector<std::string> SplitJobLines(const std::string& text, std::size_t from) {
    std::vector<std::string> lines;
    ForEachJobLine(text, from, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::size_t JobStart(const std::string& text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < 2 && i < text.size(); ++i)
        if (EndsJobLine(text[i])) start = i + 1;
    return start;
}

LongLines FindLongLines(const std::string& text, int limit, float speedMultiplier) {
    return CheckJob(TextViewJobSource(text), limit, speedMultiplier).tooLong;
}

std::string DescribeLongLines(const LongLines& found, int limit) {
    std::string rule = "longer than the printer takes (" + std::to_string(limit > 1 ? limit - 1 : 0) +
                       " bytes with line number and checksum, setting m_iMaxLineLength " + std::to_string(limit) + ")";
    if (found.count == 1)
        return "line " + std::to_string(found.longestLine) + " is " + std::to_string(found.longestBytes) +
               " bytes as sent, " + rule;
    // Seven long lines with five kept end in "and 2 more"; when all are kept, "and" goes before
    // the last number instead.
    int more = found.count - static_cast<int>(found.first.size());
    std::string lines;
    for (std::size_t i = 0; i < found.first.size(); ++i) {
        bool last = i + 1 == found.first.size();
        if (i > 0) lines += last && more == 0 ? " and " : ", ";
        lines += std::to_string(found.first[i]);
    }
    if (more > 0) lines += " and " + std::to_string(more) + " more";
    return std::to_string(found.count) + " lines are " + rule + ": lines " + lines + "; the longest, line " +
           std::to_string(found.longestLine) + ", is " + std::to_string(found.longestBytes) + " bytes";
}

std::optional<NoCommandLine> FirstNoCommandLine(const std::string& text) {
    return CheckJob(TextViewJobSource(text), std::nullopt).noCommand;
}
