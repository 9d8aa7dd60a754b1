/*
 * Turns job text into numbered lines with a checksum. CommandText does the cutting for both
 * CleanCommand, which then filters characters, and IsNoCommand, which judges the text before that
 * filter while control bytes can still be seen. NumberedLine joins the number, the cleaned text
 * and the Checksum. ApplySpeedMultiplier and CountCommands work on the raw text instead.
 */
#include "printer/WireFormat.h"

#include "gcode/NumberFormat.h"
#include "gcode/ParseFloat.h"

std::string ApplySpeedMultiplier(const std::string& text, float multiplier) {
    std::string::size_type f = text.find('F');
    if (f == std::string::npos) return text;
    std::string::size_type g = text.find(' ', f);
    std::string number;
    if (g == std::string::npos) {
        // With no blank after the number, g becomes the last index, so substr(g + 1) below is
        // empty; npos + 1 would wrap to 0 and append the whole text again.
        g = text.size() - 1;
        number = text.substr(f + 1);
    } else {
        number = text.substr(f + 1, g - f - 1);
    }
    float scaled = ParseFloat(number) * multiplier;
    return text.substr(0, f + 1) + FormatNumber(scaled) + " " + text.substr(g + 1);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The line up to its comment, old checksum or line end, without blanks
// around it and without a leading N word.
std::string CommandText(const std::string& text) {
    // The explicit length 4 keeps the zero byte in the set; with none of the four found, npos
    // takes the whole text.
    std::string cut = text.substr(0, text.find_first_of(std::string(";*\r\0", 4)));
    size_t start = 0;
    while (start < cut.size() && IsBlank(cut[start])) ++start;
    if (start < cut.size() && (cut[start] == 'N' || cut[start] == 'n')) {
        size_t digits = start + 1;
        if (digits < cut.size() && cut[digits] == '-') ++digits;
        size_t end = digits;
        while (end < cut.size() && IsDigit(cut[end])) ++end;
        // The N word goes only when a blank or the end follows its digits: "N5 G1" gives "G1",
        // while "N5G1" stays whole.
        if (end > digits && (end == cut.size() || IsBlank(cut[end]))) start = end;
    }
    while (start < cut.size() && IsBlank(cut[start])) ++start;
    size_t end = cut.size();
    while (end > start && IsBlank(cut[end - 1])) --end;
    return cut.substr(start, end - start);
}

}  // namespace

std::string CleanCommand(const std::string& text) {
    std::string cut = CommandText(text);
    std::string clean;
    clean.reserve(cut.size());
    for (char c : cut) {
        auto code = static_cast<unsigned char>(c);
        // A tab inside the command is dropped, not turned into a blank: "G1\tX5" becomes "G1X5".
        if (c == ' ' || (code > '*' && code <= 'z')) clean += c;
    }
    return clean;
}

bool IsNoCommand(const std::string& line) {
    std::string command = CommandText(line);
    for (char c : command)
        if (static_cast<unsigned char>(c) < ' ' && c != '\t') return true;
    if (command.empty()) return false;
    // "G1" and "X-2" pass as commands; "hello", "G" and "G 1" do not.
    return !(IsLetter(command[0]) && command.size() > 1 &&
             (IsDigit(command[1]) || command[1] == '-' || command[1] == '+' || command[1] == '.'));
}

int Checksum(const std::string& line) {
    int sum = 0;
    for (char c : line) {
        if (c == '*') break;
        sum ^= static_cast<unsigned char>(c);
    }
    return sum;
}

std::string NumberedLine(const std::string& text, int lineNumber) {
    std::string line = "N" + std::to_string(lineNumber) + " " + CleanCommand(text) + " *";
    return line + std::to_string(Checksum(line));
}

int CountCommands(const std::string& text) {
    int commands = 0;
    bool content = false;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            if (content) ++commands;
            // Clearing content makes "\r\n" end one line, not two; a last line without a line end
            // is added at the return.
            content = false;
        } else if (c != ' ' && c != '\t') {
            content = true;
        }
    }
    return commands + (content ? 1 : 0);
}
