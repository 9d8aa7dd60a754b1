#include "gcode/PrintReadiness.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "gcode/NumberFormat.h"

namespace {

// Marlin's EXTRUDE_MINTEMP: below it the firmware refuses every extruding move.
constexpr double kMinimumExtrusionTemperature = 170;
constexpr double kCommonFilamentDiameter = 1.75;
constexpr double kPi = 3.14159265358979323846;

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

// One line as Marlin parses it: the command letter and number, and which
// parameter letters appear, with or without a number.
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

// code is a line without its comment and checksum.
CommandLine ParseCommandLine(std::string_view code) {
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

// The first extruding move, as the printer stood when it came.
struct FirstExtrusion {
    long long line = 0;  // 0: none came
    double z = 0;
    bool nozzleSet = false;
    double nozzleTarget = 0;
    bool nozzleHot = false;
};

// The printer's state while the text is replayed, and what the extruding
// moves laid.
class PrinterReplay {
public:
    void Run(const CommandLine& command, long long lineNumber) {
        if (command.Is('G', 0) || command.Is('G', 1)) Move(command, lineNumber);
        else if (command.Is('G', 28)) Home(command);
        else if (command.Is('G', 90)) relativeXyz_ = relativeE_ = false;
        else if (command.Is('G', 91)) relativeXyz_ = relativeE_ = true;
        else if (command.Is('G', 92)) SetPosition(command);
        else if (command.Is('M', 82)) relativeE_ = false;
        else if (command.Is('M', 83)) relativeE_ = true;
        else if (command.Is('M', 104)) SetNozzle(command);
        else if (command.Is('M', 109)) SetNozzleAndWait(command);
    }

    FirstExtrusion first;
    double extruded = 0;       // E of all extruding moves
    double extrudedPath = 0;   // their XY length, mm

private:
    void Move(const CommandLine& command, long long lineNumber) {
        double from[3] = {position_[0], position_[1], position_[2]};
        for (int axis = 0; axis < 3; ++axis) {
            char letter = static_cast<char>('X' + axis);
            if (command.Has(letter))
                position_[axis] = relativeXyz_ ? position_[axis] + command.Value(letter) : command.Value(letter);
        }
        double forward = 0;
        if (command.Has('E')) {
            double e = relativeE_ ? e_ + command.Value('E') : command.Value('E');
            forward = e - e_;
            e_ = e;
        }
        double dx = position_[0] - from[0], dy = position_[1] - from[1];
        if (!(forward > 0) || (dx == 0 && dy == 0)) return;
        if (first.line == 0)
            first = {lineNumber, position_[2], nozzleSet_, nozzleTarget_,
                     nozzleReached_ >= kMinimumExtrusionTemperature};
        extruded += forward;
        extrudedPath += std::hypot(dx, dy);
    }

    void Home(const CommandLine& command) {
        bool any = command.Seen('X') || command.Seen('Y') || command.Seen('Z');
        for (int axis = 0; axis < 3; ++axis)
            if (!any || command.Seen(static_cast<char>('X' + axis))) position_[axis] = 0;
    }

    void SetPosition(const CommandLine& command) {
        for (int axis = 0; axis < 3; ++axis) {
            char letter = static_cast<char>('X' + axis);
            if (command.Has(letter)) position_[axis] = command.Value(letter);
        }
        if (command.Has('E')) e_ = command.Value('E');
    }

    // M104 S: a new target, not waited for; a lower one cools the nozzle.
    void SetNozzle(const CommandLine& command) {
        if (!command.Has('S')) return;
        nozzleSet_ = true;
        nozzleTarget_ = command.Value('S');
        nozzleReached_ = std::fmin(nozzleReached_, nozzleTarget_);
    }

    // M109 S or R: a new target, waited for (without either, Marlin does nothing).
    void SetNozzleAndWait(const CommandLine& command) {
        char word = command.Has('S') ? 'S' : command.Has('R') ? 'R' : 0;
        if (!word) return;
        nozzleSet_ = true;
        nozzleTarget_ = nozzleReached_ = command.Value(word);
    }

    double position_[3] = {0, 0, 0};
    double e_ = 0;
    bool relativeXyz_ = false;
    bool relativeE_ = false;
    bool nozzleSet_ = false;
    double nozzleTarget_ = 0;
    double nozzleReached_ = 0;  // what the last wait brought the nozzle to, lowered by later lower targets
};

// The command part of a line: up to a comment or a checksum.
std::string_view CommandPart(std::string_view line) {
    std::size_t end = line.find_first_of(";*");
    return end == std::string_view::npos ? line : line.substr(0, end);
}

PrinterReplay Replay(const std::string& text) {
    PrinterReplay replay;
    std::string_view all(text);
    long long lineNumber = 1;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = all.size();
        replay.Run(ParseCommandLine(CommandPart(all.substr(start, end - start))), lineNumber);
        if (end < all.size() && all[end] == '\n') ++lineNumber;
        start = end + 1;
    }
    return replay;
}

std::string Degrees(double value) { return FormatNumber(static_cast<float>(value)) + " \u00b0C"; }

std::string ColdNozzleWarning(const FirstExtrusion& first) {
    std::string why = !first.nozzleSet ? "no nozzle temperature is set"
                      : first.nozzleTarget < kMinimumExtrusionTemperature
                          ? "the nozzle is set to " + Degrees(first.nozzleTarget)
                          : "nothing waits for its " + Degrees(first.nozzleTarget) + " (M104 does not wait)";
    return "Line " + std::to_string(first.line) + " extrudes before the nozzle is hot: " + why +
           ", and Marlin refuses to extrude below " + Degrees(kMinimumExtrusionTemperature) +
           ". Fix: put \"M109 S<temperature>\" (M109 S200 for PLA) in the start G-code, or use a printer profile.";
}

std::string FirstLayerWarning(const FirstExtrusion& first) {
    return "The first layer is at Z " + FormatNumber(static_cast<float>(first.z)) + " (line " +
           std::to_string(first.line) +
           "): the nozzle touches the bed. Fix: turn on FirstLayerAtLayerHeight, raise PrintMargin.z, or use a "
           "printer profile.";
}

std::string Times(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, ratio < 1 ? "%.2g" : ratio < 10 ? "%.1f" : ratio < 1e6 ? "%.0f" : "%.2g", ratio);
    return text;
}

std::string JoinedNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// The bead the E words lay, against the line's cross-section; empty when it
// is within half to twice of it, or when the expectation gives no line.
std::string BeadWarning(const PrinterReplay& replay, const PrintExpectation& expectation) {
    double w = expectation.lineWidth, h = expectation.layerHeight;
    double line = (w - h) * h + kPi * h * h / 4;
    bool pathMillimetres = !(expectation.filamentDiameter > 0);
    double diameter = pathMillimetres ? kCommonFilamentDiameter : expectation.filamentDiameter;
    double bead = replay.extruded / replay.extrudedPath * kPi * diameter * diameter / 4;
    double ratio = bead / line;
    if (!(line > 0) || !std::isfinite(ratio) || (ratio <= 2 && ratio >= 0.5)) return "";

    std::string plastic = "about " + Times(ratio) + " times the plastic of a " + FormatNumber(expectation.lineWidth) +
                          " x " + FormatNumber(expectation.layerHeight) + " mm line";
    if (!pathMillimetres)
        return "The extrusion lays " + plastic + " with " + FormatNumber(expectation.filamentDiameter) +
               " mm filament. Fix: check extrusionFactor and FilamentDiameter.";
    std::string profiles = expectation.profileNames.empty()
                               ? ""
                               : ", or use a printer profile: " + JoinedNames(expectation.profileNames);
    return "E is in path millimetres (FilamentDiameter is 0): with 1.75 mm filament that is " + plastic +
           ". Fix: set FilamentDiameter to your filament's diameter" + profiles + ".";
}

}  // namespace

std::vector<std::string> WarningsBeforePrinting(const std::string& gcodeText, const PrintExpectation& expectation) {
    PrinterReplay replay = Replay(gcodeText);
    std::vector<std::string> warnings;
    if (replay.first.line == 0) return warnings;
    if (!replay.first.nozzleHot) warnings.push_back(ColdNozzleWarning(replay.first));
    if (replay.first.z <= 0) warnings.push_back(FirstLayerWarning(replay.first));
    std::string bead = BeadWarning(replay, expectation);
    if (!bead.empty()) warnings.push_back(bead);
    return warnings;
}
