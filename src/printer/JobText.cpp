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
    std::size_t start = from;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && !EndsJobLine(text[end])) ++end;
        lines.push_back(text.substr(start, end - start));
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

std::optional<NoCommandLine> FirstNoCommandLine(const std::string& text) {
    std::vector<std::string> lines = SplitJobLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (IsNoCommand(lines[i])) return NoCommandLine{static_cast<int>(i + 1), Printable(lines[i])};
    return std::nullopt;
}
