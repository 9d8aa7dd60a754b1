#include "gcode/MarlinLine.h"

#include <charconv>
#include <cmath>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Reads the number at text[i] as Marlin does: an optional sign, digits with
// an optional fraction, no exponent (Marlin stops at 'E' and 'e').  Advances
// i past it; false when none starts there or it is too large for a double.
bool ReadNumber(std::string_view text, std::size_t& i, double& value) {
    std::size_t end = i;
    bool negative = false;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) negative = text[end++] == '-';
    std::size_t digitsStart = end, digits = 0;
    while (end < text.size() && IsDigit(text[end])) ++end, ++digits;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && IsDigit(text[end])) ++end, ++digits;
    }
    if (digits == 0) return false;
    i = end;
    double read = 0;
    std::from_chars_result result = std::from_chars(text.data() + digitsStart, text.data() + end, read);
    if (result.ec != std::errc() || !std::isfinite(read)) return false;
    value = negative ? -read : read;
    return true;
}

void SkipBlanks(std::string_view text, std::size_t& i) {
    while (i < text.size() && IsBlank(text[i])) ++i;
}

// Reads "N<number>", when there, and the command word.
bool ReadCommandWord(std::string_view text, std::size_t& i, CommandLine& command) {
    SkipBlanks(text, i);
    bool signedNumber = i + 2 < text.size() && (text[i + 1] == '-' || text[i + 1] == '+') && IsDigit(text[i + 2]);
    if (i + 1 < text.size() && text[i] == 'N' && (IsDigit(text[i + 1]) || signedNumber)) {
        i += 2;
        while (i < text.size() && IsDigit(text[i])) ++i;
        SkipBlanks(text, i);
    }
    if (i >= text.size()) return false;
    char letter = text[i];  // upper case only, as Marlin reads without GCODE_CASE_INSENSITIVE
    if (letter != 'G' && letter != 'M' && letter != 'T') return false;
    ++i;
    SkipBlanks(text, i);  // Marlin reads "G 1" as G1
    if (i >= text.size() || !IsDigit(text[i])) return false;
    long code = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) code = code < 100000 ? code * 10 + (text[i] - '0') : code;
    if (i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1])) {  // a subcode such as G29.1
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
        }
    }
    command.letter = letter;
    command.code = code;
    return true;
}

// The command part of a line: up to a comment or a checksum.
std::string_view CommandPart(std::string_view line) {
    std::size_t end = 0;
    while (end < line.size() && line[end] != ';' && line[end] != '*') ++end;
    return line.substr(0, end);
}

}  // namespace

CommandLine ParseCommandLine(std::string_view line) {
    std::string_view code = CommandPart(line);
    CommandLine command;
    std::size_t i = 0;
    if (!ReadCommandWord(code, i, command)) return CommandLine();
    while (i < code.size()) {
        char c = code[i];
        if (IsBlank(c)) {
            ++i;
        } else if (IsUpper(c)) {
            ++i;
            command.seen[c - 'A'] = true;
            SkipBlanks(code, i);  // Marlin reads "X 10" as X10
            double value = 0;
            if (ReadNumber(code, i, value)) {
                command.hasValue[c - 'A'] = true;
                command.value[c - 'A'] = value;
            }
        } else {
            while (i < code.size() && !IsBlank(code[i])) ++i;  // not a parameter: skipped to the next blank
        }
    }
    return command;
}
