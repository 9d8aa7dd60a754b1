/*
 * Replays G-code text into a list of moves and a final machine state. Each line is stripped of its
 * comment and checksum, parsed into a command with its letters, and applied by Replayer to the
 * MarlinReplay it refers to. That object is both the running state and the result: a move copies
 * the temperature and fan values in force when it is reached, so lines must be fed in the order of
 * the text. The feed rate alone is kept in Replayer.
 */
#include "support/MarlinReplay.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// One command line as the firmware's parser sees it: the command letter and
// number, and the letters that follow with their values.
struct ParsedLine {
    char letter = 0;
    // A letter can be seen without a value, as X in "G28 X"; Home asks for the first, the moves
    // for the second.
    int number = -1;
    bool seen[26] = {};
    bool hasValue[26] = {};
    double value[26] = {};

    // Only 'A' to 'Z' are valid here, as the letter is used directly as an index.
    bool Seen(char c) const { return seen[c - 'A']; }
    bool HasValue(char c) const { return hasValue[c - 'A']; }
    double Value(char c) const { return value[c - 'A']; }
};

std::string CommandPart(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t cut = line.find_first_of(";*");
    if (cut != std::string::npos) line.erase(cut);
    return line;
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The value after a parameter letter, as the firmware reads it: blanks
// skipped, then the run of digits, points and signs (so an exponent such as
// 1e-005 reads as 1, and "X1E5" is X 1 and E 5).  Advances p past the value.
bool ReadNumber(const char*& p, double& number) {
    // Works on a copy so that a failed read leaves p where it was.
    const char* q = p;
    while (*q == ' ') ++q;
    const char* first = q;
    while (std::isdigit(static_cast<unsigned char>(*q)) || *q == '.' || *q == '-' || *q == '+') ++q;
    if (q == first) return false;
    std::string digits(first, q);
    char* end = nullptr;
    // strtod stops at the first sign or point that does not fit, yet p skips the whole run: "1-2"
    // gives 1 and the 2 is lost. A lone "-" gives no number at all.
    number = std::strtod(digits.c_str(), &end);
    if (end == digits.c_str()) return false;
    p = q;
    return true;
}

ParsedLine Parse(const std::string& text) {
    ParsedLine parsed;
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == 'N') {
        ++p;
        double ignored;
        ReadNumber(p, ignored);
        while (*p == ' ' || *p == '\t') ++p;
    }
    // The letter stays 0 for a line that starts with anything else, and Line then does nothing
    // with it.
    if (*p != 'G' && *p != 'M' && *p != 'T') return parsed;
    parsed.letter = *p++;
    // The number must follow at once: "G 1" is no command.
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
        parsed.letter = 0;
        return parsed;
    }
    char* afterNumber = nullptr;
    parsed.number = static_cast<int>(std::strtol(p, &afterNumber, 10));
    p = afterNumber;
    if (*p == '.') {  // a subcode
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    while (*p) {
        char c = *p++;
        // Blanks, lower-case letters and stray digits are passed over one by one. In "X1e-005" X
        // takes 1, then the e and what follows it are dropped here.
        if (!IsUpper(c)) continue;
        int k = c - 'A';
        // If a letter comes twice, the last value given wins.
        parsed.seen[k] = true;
        double number;
        const char* q = p;
        if (ReadNumber(q, number)) {
            parsed.hasValue[k] = true;
            parsed.value[k] = number;
            p = q;
        }
    }
    return parsed;
}

class Replayer {
public:
    explicit Replayer(MarlinReplay& replay) : r_(replay) {}

    void Line(const std::string& text, int lineNumber) {
        ParsedLine c = Parse(CommandPart(text));
        if (c.letter == 'G') G(c, lineNumber);
        if (c.letter == 'M') M(c);
    }

private:
    // Only Move adds to the list. G28 and G92 change the position silently, so the next move
    // starts from a point that the one before it did not end at.
    void G(const ParsedLine& c, int lineNumber) {
        switch (c.number) {
        case 0:
        case 1:
            Move(c, lineNumber);
            break;
        case 28:
            Home(c);
            break;
        case 90:
            r_.relativeXYZ = false;
            break;
        case 91:
            r_.relativeXYZ = true;
            break;
        case 92:
            if (c.HasValue('X')) r_.position.x = c.Value('X');
            if (c.HasValue('Y')) r_.position.y = c.Value('Y');
            if (c.HasValue('Z')) r_.position.z = c.Value('Z');
            if (c.HasValue('E')) r_.e = c.Value('E');
            break;
        default:
            break;
        }
    }

    void M(const ParsedLine& c) {
        switch (c.number) {
        case 82:
            r_.relativeE = false;
            break;
        case 83:
            r_.relativeE = true;
            break;
        case 104:
        case 109:
            // S wins over R. Without either the line changes nothing, so a bare M109 does not mark
            // an earlier target as waited for.
            if (c.HasValue('S') || c.HasValue('R')) {
                r_.nozzleTarget = c.HasValue('S') ? c.Value('S') : c.Value('R');
                r_.nozzleWaited = c.number == 109;
            }
            break;
        case 140:
        case 190:
            if (c.HasValue('S')) r_.bedTarget = c.Value('S');
            break;
        case 106:
            // A value outside the range is clamped before the cast: S300 gives 255 and S-5 gives
            // 0.
            r_.fanSpeed = c.HasValue('S') ? static_cast<int>(std::fmin(255, std::fmax(0, c.Value('S')))) : 255;
            break;
        case 107:
            r_.fanSpeed = 0;
            break;
        default:
            break;
        }
    }

    void Home(const ParsedLine& c) {
        bool any = c.Seen('X') || c.Seen('Y') || c.Seen('Z');
        if (!any || c.Seen('X')) r_.position.x = 0;
        if (!any || c.Seen('Y')) r_.position.y = 0;
        if (!any || c.Seen('Z')) r_.position.z = 0;
    }

    // An axis without a value stays put. At 10, "X5" leads to 15 when relative and to 5 when
    // absolute.
    double Target(const ParsedLine& c, char axis, double current, bool relative) const {
        if (!c.HasValue(axis)) return current;
        return c.Value(axis) + (relative ? current : 0);
    }

    void Move(const ParsedLine& c, int lineNumber) {
        // The rate is stored before the early return, so a line with F alone still sets the speed
        // of later moves. Zero and negative rates are ignored.
        if (c.HasValue('F') && c.Value('F') > 0) feedRate_ = c.Value('F');
        if (!c.HasValue('X') && !c.HasValue('Y') && !c.HasValue('Z') && !c.HasValue('E')) return;
        ReplayedMove m;
        m.line = lineNumber;
        m.start = r_.position;
        m.end.x = Target(c, 'X', r_.position.x, r_.relativeXYZ);
        m.end.y = Target(c, 'Y', r_.position.y, r_.relativeXYZ);
        m.end.z = Target(c, 'Z', r_.position.z, r_.relativeXYZ);
        // Either mode makes E relative, so M82 has no effect on E until G90 is given.
        double endE = Target(c, 'E', r_.e, r_.relativeXYZ || r_.relativeE);
        m.e = endE - r_.e;
        m.feedRate = feedRate_;
        // MovesInXY compares start and end, so both must be set by now. Filament fed during a pure
        // Z move counts as an unretract.
        m.extrudes = m.e > 0 && m.MovesInXY();
        m.retracts = m.e < 0;
        m.unretracts = m.e > 0 && !m.MovesInXY();
        m.nozzleTarget = r_.nozzleTarget;
        m.nozzleWaited = r_.nozzleWaited;
        m.fanSpeed = r_.fanSpeed;
        // The state moves on only after the differences above have been taken from the old
        // position and E.
        r_.position = m.end;
        r_.e = endE;
        r_.moves.push_back(m);
    }

    MarlinReplay& r_;
    double feedRate_ = 0;
};

}  // namespace

double ReplayedMove::PathLength() const {
    return std::sqrt((end.x - start.x) * (end.x - start.x) + (end.y - start.y) * (end.y - start.y) +
                     (end.z - start.z) * (end.z - start.z));
}

MarlinReplay ReplayMarlin(const std::string& text) {
    MarlinReplay replay;
    Replayer replayer(replay);
    // Blank and comment lines are counted as well, so a move's line number matches the text.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) replayer.Line(line, ++replay.lines);
    return replay;
}
