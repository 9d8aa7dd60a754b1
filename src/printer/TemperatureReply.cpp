#include "printer/TemperatureReply.h"

#include <cstdlib>

namespace {

constexpr double Coldest = -273.15, Hottest = 1500.0;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipBlanks(const std::string& text, std::string::size_type& at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
}

// A plain decimal number at `at` ("-12", "201.30", ".5"), moving `at` past
// it; nothing (and `at` unchanged) when there is none or it is no
// temperature.
std::optional<double> ReadNumber(const std::string& text, std::string::size_type& at) {
    std::string::size_type end = at;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    std::string::size_type digits = 0;
    for (; end < text.size() && IsDigit(text[end]); ++end) ++digits;
    if (end < text.size() && text[end] == '.')
        for (++end; end < text.size() && IsDigit(text[end]); ++end) ++digits;
    if (digits == 0 || digits > 12) return std::nullopt;
    double value = std::strtod(text.substr(at, end - at).c_str(), nullptr);
    if (value < Coldest || value > Hottest) return std::nullopt;
    at = end;
    return value;
}

// The value and target after the word ("T:" or "B:") that starts a word of the line.
void ReadHeater(const std::string& line, const std::string& word, std::optional<double>& value,
                std::optional<double>& target) {
    for (std::string::size_type at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
        if (at > 0 && !IsBlank(line[at - 1])) continue;
        std::string::size_type next = at + word.size();
        SkipBlanks(line, next);
        value = ReadNumber(line, next);
        if (!value) return;
        SkipBlanks(line, next);
        if (next < line.size() && line[next] == '/') {
            ++next;
            SkipBlanks(line, next);
            target = ReadNumber(line, next);
        }
        return;
    }
}

}  // namespace

TemperatureReading ReadTemperatures(const std::string& line) {
    TemperatureReading reading;
    ReadHeater(line, "T:", reading.nozzle, reading.nozzleTarget);
    ReadHeater(line, "B:", reading.bed, reading.bedTarget);
    return reading;
}
