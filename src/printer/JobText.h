#pragma once

#include <optional>
#include <string>
#include <vector>

// A line feed, a carriage return or a zero byte: each ends a job line.
bool EndsJobLine(char c);

// The lines of a G-code text from position `from` on, each ended by a line
// feed, a carriage return (alone or before a line feed) or a zero byte.
std::vector<std::string> SplitJobLines(const std::string& text, std::size_t from = 0);

// The first line of a text that no firmware could take for a command
// (control bytes, or words that are no G-code), counted from 1, with its
// text made printable; none when every line is a command, a comment or blank.
struct NoCommandLine {
    int number = 0;
    std::string text;
};
std::optional<NoCommandLine> FirstNoCommandLine(const std::string& text);
