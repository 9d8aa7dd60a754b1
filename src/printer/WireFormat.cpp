#include "printer/WireFormat.h"

#include "gcode/NumberFormat.h"
#include "gcode/ParseFloat.h"

std::string ApplySpeedMultiplier(const std::string& text, float multiplier) {
    std::string::size_type f = text.find('F');
    if (f == std::string::npos) return text;
    std::string::size_type g = text.find(' ', f);
    std::string number;
    if (g == std::string::npos) {
        g = text.size() - 1;
        number = text.substr(f + 1);
    } else {
        number = text.substr(f + 1, g - f - 1);
    }
    float scaled = ParseFloat(number) * multiplier;
    return text.substr(0, f + 1) + FormatNumber(scaled) + " " + text.substr(g + 1);
}

std::string CleanCommand(const std::string& text) {
    std::string cut = text.substr(0, text.find(';'));
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    std::string clean;
    clean.reserve(cut.size());
    for (char c : cut) {
        auto code = static_cast<unsigned char>(c);
        if (c == ' ' || (code > '*' && code <= 'z')) clean += c;
    }
    return clean;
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
            content = false;
        } else if (c != ' ' && c != '\t') {
            content = true;
        }
    }
    return commands + (content ? 1 : 0);
}
