#pragma once

#include <array>
#include <string>
#include <string_view>

// One line of G-code as Marlin parses it: the command letter and number,
// and which parameter letters appear, with or without a number.
struct CommandLine {
    char letter = 0;  // 'G', 'M' or 'T'; 0 when the line holds no command
    long code = -1;
    std::array<bool, 26> seen{};
    std::array<bool, 26> hasValue{};
    std::array<double, 26> value{};

    bool Seen(char c) const { return seen[c - 'A']; }
    bool Has(char c) const { return hasValue[c - 'A']; }
    double Value(char c) const { return value[c - 'A']; }
    bool Is(char l, long c) const { return letter == l && code == c; }
};

// Reads a line as Marlin does: its comment (from ";") and checksum (from
// "*") dropped, a line number "N<number>" skipped, upper-case letters
// only, numbers without an exponent.
CommandLine ParseCommandLine(std::string_view line);

// Calls run(command, lineNumber) for every line of text, numbered from
// firstLine (a line ends at "\n"; a "\r" also ends one without counting).
// Returns the number the line after the text gets, so that a text read in
// pieces that end at the ends of lines is numbered as the whole text is.
template <class Run>
long long ForEachCommandLine(const std::string& text, Run run, long long firstLine = 1) {
    std::string_view all(text);
    long long lineNumber = firstLine;
    std::size_t start = 0;
    while (start <= all.size()) {
        // A plain loop: find_first_of searches the set once per character.
        std::size_t end = start;
        while (end < all.size() && all[end] != '\n' && all[end] != '\r') ++end;
        run(ParseCommandLine(all.substr(start, end - start)), lineNumber);
        if (end < all.size() && all[end] == '\n') ++lineNumber;
        start = end + 1;
    }
    return lineNumber;
}
