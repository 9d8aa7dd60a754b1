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
