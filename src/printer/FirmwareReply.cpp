/*
 * Tells what a printer's reply line means by looking for known words in it. Each function judges
 * one line by itself and keeps no state. MatchesAt compares at one position and Contains tries
 * them all, both ignoring case; numbers go through ReadLeadingInteger, so a missing or too large
 * one comes back as nothing.
 */
#include "printer/FirmwareReply.h"

#include <cctype>
#include <climits>

namespace {

// The cast matters for noise bytes above 0x7F: where char is signed they are negative, which
// std::tolower does not allow.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the text holds the word at `at`, in any case.
bool MatchesAt(const std::string& text, std::string::size_type at, const std::string& word) {
    // Checked first, so that a reply cut short gives false instead of a read past its end.
    if (at + word.size() > text.size()) return false;
    for (std::string::size_type i = 0; i < word.size(); ++i)
        if (Lower(text[at + i]) != Lower(word[i])) return false;
    return true;
}

bool Contains(const std::string& text, const std::string& word) {
    for (std::string::size_type at = 0; at + word.size() <= text.size(); ++at)
        if (MatchesAt(text, at, word)) return true;
    return false;
}

std::string TrimmedEnd(const std::string& text) {
    std::string::size_type end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return text.substr(0, end);
}

}  // namespace

std::optional<int> ReadLeadingInteger(const std::string& text) {
    std::string::size_type i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long number = 0;
    std::string::size_type digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        number = number * 10 + (text[i] - '0');
        // Checked at each digit, so number itself cannot overflow however long the run is.
        // "2147483648" gives nothing, with a minus sign too.
        if (number > INT_MAX) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<int>(negative ? -number : number);
}

bool IsGreeting(const std::string& line) {
    if (line.compare(0, 2, "//") == 0) return false;
    for (const char* banner : {"Last Updated:", "External Reset", "Watchdog Reset", "Brown out Reset", "Software Reset",
                               "PowerUp"})
        if (Contains(line, banner)) return true;
    std::string text = TrimmedEnd(line);
    const std::string word = "start";
    if (text.size() < word.size() || !MatchesAt(text, text.size() - word.size(), word)) return false;
    // "echo:Nstart" gives at = 6: the byte before is "N", no blank, and the two before are ":N",
    // so it is a greeting. "restart" gives at = 2 with "re" before it and is none.
    std::string::size_type at = text.size() - word.size();
    if (at == 0) return true;
    if (IsBlank(text[at - 1])) return false;
    return !(at >= 2 && MatchesAt(text, at - 2, "re"));
}

std::optional<ResendRequest> ReadResendRequest(const std::string& line) {
    std::string::size_type at;
    bool shortForm = false;
    if (MatchesAt(line, 0, "resend")) {
        at = 6;
    } else if (MatchesAt(line, 0, "rs") && line.size() > 2 && (IsBlank(line[2]) || line[2] == ':')) {
        at = 2;
        shortForm = true;
    } else {
        return std::nullopt;
    }
    std::string::size_type colon = at;
    while (colon < line.size() && IsBlank(line[colon])) ++colon;
    if (colon < line.size() && line[colon] == ':') {
        at = colon + 1;
    } else if (!shortForm) {
        return std::nullopt;  // "Resend" without its colon is some other text
    }
    ResendRequest request;
    request.rest = line.substr(at);
    request.line = ReadLeadingInteger(request.rest);
    if (shortForm && !request.line) return std::nullopt;  // "rs" is a request only with its number
    return request;
}

FirmwareError ClassifyError(const std::string& line) {
    // Tested before the prefix, because these halts count without "error:" in front.
    if (line.compare(0, 2, "!!") == 0 || line.find("kill()") != std::string::npos) return FirmwareError::Halted;
    if (!MatchesAt(line, 0, "error:")) return FirmwareError::None;
    // Halt words go first: a line that also mentions a checksum still counts as a halt.
    for (const char* word : {"halted", "killed", "stopped"})
        if (Contains(line, word)) return FirmwareError::Halted;
    for (const char* word : {"checksum", "line number", "last line"})
        if (Contains(line, word)) return FirmwareError::LineError;
    return FirmwareError::None;
}

std::optional<std::string> UnknownCommand(const std::string& echo) {
    const std::string label = "Unknown command:";
    std::string::size_type at = 0;
    while (at < echo.size() && IsBlank(echo[at])) ++at;
    if (!MatchesAt(echo, at, label)) return std::nullopt;
    // From "M9999 *12" in quotes, the opening quote goes first, then everything from the star on,
    // closing quote included, and last the blank left after M9999. An empty result still says that
    // some command was unknown, unlike nothing.
    std::string command = echo.substr(at + label.size());
    std::string::size_type start = command.find_first_not_of(" \t\"");
    if (start == std::string::npos) return std::string();
    command = command.substr(start);
    std::string::size_type star = command.find('*');
    if (star != std::string::npos) command.erase(star);
    std::string::size_type end = command.find_last_not_of(" \t\"");
    return end == std::string::npos ? std::string() : command.substr(0, end + 1);
}

std::optional<int> ReportedLastLine(const std::string& line) {
    const std::string label = "last line:";
    // The first label found decides, even when no number follows it.
    for (std::string::size_type at = 0; at + label.size() <= line.size(); ++at)
        if (MatchesAt(line, at, label)) return ReadLeadingInteger(line.substr(at + label.size()));
    return std::nullopt;
}
