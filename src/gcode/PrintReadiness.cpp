/*
 * Replays G-code text against a small model of the printer and words what it finds as warnings.
 * ReadinessCheck::Read feeds each command to PrinterReplay, which tracks position and nozzle
 * temperature, takes a snapshot at the first extruding move and sums E and path length over all of
 * them. Warnings then judges the snapshot and the sums against the expectation without changing
 * them, so it can follow any number of Read calls.
 */
#include "gcode/PrintReadiness.h"

#include <cmath>
#include <cstdio>

#include "gcode/MarlinLine.h"
#include "gcode/MarlinPosition.h"
#include "gcode/NumberFormat.h"

namespace {

// Marlin's EXTRUDE_MINTEMP: below it the firmware refuses every extruding move.
constexpr double kMinimumExtrusionTemperature = 170;
// Stands in for the diameter when the settings give none, so that the bead can still be sized.
constexpr double kCommonFilamentDiameter = 1.75;
constexpr double kPi = 3.14159265358979323846;

// The first extruding move, as the printer stood when it came.
struct FirstExtrusion {
    // Lines are counted from 1, which leaves 0 free to mean that no extruding move came.
    long long line = 0;  // 0: none came
    double z = 0;
    bool nozzleSet = false;
    double nozzleTarget = 0;
    bool nozzleHot = false;
};

}  // namespace

// The printer's state while the text is replayed, and what the extruding
// moves laid.
class PrinterReplay {
public:
    void Run(const CommandLine& command, long long lineNumber) {
        if (command.Is('G', 0) || command.Is('G', 1)) Move(command, lineNumber);
        else if (command.Is('M', 104)) SetNozzle(command);
        else if (command.Is('M', 109)) SetNozzleAndWait(command);
        else position_.Follow(command);
    }

    FirstExtrusion first;
    double extruded = 0;       // E of all extruding moves
    double extrudedPath = 0;   // their XY length, mm

private:
    void Move(const CommandLine& command, long long lineNumber) {
        MarlinPosition::Move move = position_.MoveBy(command);
        double dx = move.to[0] - move.from[0], dy = move.to[1] - move.from[1];
        // Written as a negation so that a NaN in E is skipped too. Retractions, returns in place
        // and pure Z moves stop here as well.
        if (!(move.e > 0) || (dx == 0 && dy == 0)) return;
        // Taken once, so later heating or a later Z change cannot alter the verdict on the first
        // move. The Z is that of the move's end.
        if (first.line == 0)
            first = {lineNumber, move.to[2], nozzleSet_, nozzleTarget_,
                     nozzleReached_ >= kMinimumExtrusionTemperature};
        extruded += move.e;
        extrudedPath += std::hypot(dx, dy);
    }

    // M104 S: a new target, not waited for; a lower one cools the nozzle.
    void SetNozzle(const CommandLine& command) {
        if (!command.Has('S')) return;
        nozzleSet_ = true;
        nozzleTarget_ = command.Value('S');
        // After M109 S210, M104 S150 lowers this to 150, and a following M104 S210 leaves it at
        // 150: only a wait raises it again.
        nozzleReached_ = std::fmin(nozzleReached_, nozzleTarget_);
    }

    // M109 S or R: a new target, waited for (without either, Marlin does nothing).
    void SetNozzleAndWait(const CommandLine& command) {
        // S wins when a line has both words.
        char word = command.Has('S') ? 'S' : command.Has('R') ? 'R' : 0;
        if (!word) return;
        nozzleSet_ = true;
        nozzleTarget_ = nozzleReached_ = command.Value(word);
    }

    MarlinPosition position_;
    bool nozzleSet_ = false;
    double nozzleTarget_ = 0;
    double nozzleReached_ = 0;  // what the last wait brought the nozzle to, lowered by later lower targets
};

namespace {

std::string Degrees(double value) { return FormatNumber(static_cast<float>(value)) + " \u00b0C"; }

// Called only when the nozzle was not hot, so three causes remain: no target, a target below the
// minimum, or a high enough target that was not waited for.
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

// Precision follows the size: 0.042 stays "0.042", 2.43 becomes "2.4" and 35.2 becomes "35". From
// a million on the exponent form keeps the text short enough for the buffer.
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
    // The line is taken as a rectangle with half-round ends: 0.7 x 0.4 mm gives 0.3 * 0.4 + 0.126,
    // about 0.246 mm².
    double line = (w - h) * h + kPi * h * h / 4;
    bool pathMillimetres = !(expectation.filamentDiameter > 0);
    double diameter = pathMillimetres ? kCommonFilamentDiameter : expectation.filamentDiameter;
    // E per millimetre of path times the filament's section is the bead's section. One mm of E per
    // mm of path with 1.75 mm filament lays about 2.405 mm², some 9.8 times the default line.
    double bead = replay.extruded / replay.extrudedPath * kPi * diameter * diameter / 4;
    double ratio = bead / line;
    // A line section that is zero, negative or NaN, as from a zero layer height, gives no verdict
    // instead of a meaningless ratio.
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
    ReadinessCheck check;
    check.Read(gcodeText);
    return check.Warnings(expectation);
}

ReadinessCheck::ReadinessCheck() : replay_(std::make_unique<PrinterReplay>()) {}

ReadinessCheck::~ReadinessCheck() = default;

void ReadinessCheck::Read(const std::string& lines) {
    PrinterReplay& replay = *replay_;
    // The returned number is where the next piece goes on counting, so warnings name lines of the
    // whole text and not of one piece.
    nextLine_ = ForEachCommandLine(
        lines, [&](const CommandLine& command, long long lineNumber) { replay.Run(command, lineNumber); }, nextLine_);
}

std::vector<std::string> ReadinessCheck::Warnings(const PrintExpectation& expectation) const {
    const PrinterReplay& replay = *replay_;
    std::vector<std::string> warnings;
    // Without an extruding move there is nothing to judge, and the path length that BeadWarning
    // divides by would be zero.
    if (replay.first.line == 0) return warnings;
    if (!replay.first.nozzleHot) warnings.push_back(ColdNozzleWarning(replay.first));
    if (replay.first.z <= 0) warnings.push_back(FirstLayerWarning(replay.first));
    std::string bead = BeadWarning(replay, expectation);
    if (!bead.empty()) warnings.push_back(bead);
    return warnings;
}
