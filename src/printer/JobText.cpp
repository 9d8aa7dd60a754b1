#include "printer/JobText.h"

#include "printer/WireFormat.h"

namespace {

// At most this much of a bad line is shown.
constexpr std::size_t kShownLength = 60;

std::string Printable(const std::string& line) {
    std::string shown;
    for (char c : line.substr(0, kShownLength)) {
        auto code = static_cast<unsigned char>(c);
        shown += code < ' ' || code == 127 ? '?' : c;
    }
    if (line.size() > kShownLength) shown += "...";
    return shown;
}

}  // namespace

bool EndsJobLine(char c) { return c == '\n' || c == '\r' || c == '\0'; }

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
    LongLines found;
    if (text.size() <= 2) return found;
    std::size_t start = JobStart(text);
    std::size_t longest = limit > 1 ? static_cast<std::size_t>(limit - 1) : 0;
    int number = 0;
    int jobIndex = 0;
    ForEachJobLine(text, 0, [&](std::string_view view) {
        ++number;
        if (static_cast<std::size_t>(view.data() - text.data()) < start) return;
        std::string line(view);
        if (CleanCommand(line).empty()) return;
        if (speedMultiplier != 1.0f && line.find('F') != std::string::npos)
            line = ApplySpeedMultiplier(line, speedMultiplier);
        std::size_t bytes = NumberedLine(line, jobIndex++).size();
        if (bytes <= longest) return;
        if (found.first.size() < LongLines::Kept) found.first.push_back(number);
        ++found.count;
        if (bytes > found.longestBytes) {
            found.longestBytes = bytes;
            found.longestLine = number;
        }
    });
    return found;
}

std::string DescribeLongLines(const LongLines& found, int limit) {
    std::string rule = "longer than the printer takes (" + std::to_string(limit > 1 ? limit - 1 : 0) +
                       " bytes with line number and checksum, setting m_iMaxLineLength " + std::to_string(limit) + ")";
    if (found.count == 1)
        return "line " + std::to_string(found.longestLine) + " is " + std::to_string(found.longestBytes) +
               " bytes as sent, " + rule;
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
    std::optional<NoCommandLine> found;
    int number = 0;
    ForEachJobLine(text, 0, [&](std::string_view view) {
        ++number;
        if (found) return;
        std::string line(view);
        if (IsNoCommand(line)) found = NoCommandLine{number, Printable(line)};
    });
    return found;
}
