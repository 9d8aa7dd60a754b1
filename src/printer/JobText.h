#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A line feed, a carriage return or a zero byte: each ends a job line.
bool EndsJobLine(char c);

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

// The first line of a text that no firmware could take for a command
// (control bytes, or words that are no G-code), counted from 1, with its
// text made printable; none when every line is a command, a comment or blank.
struct NoCommandLine {
    int number = 0;
    std::string text;
};
std::optional<NoCommandLine> FirstNoCommandLine(const std::string& text);
