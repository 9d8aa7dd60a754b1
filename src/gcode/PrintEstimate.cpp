/*
 * Replays a job's moves and adds up time, filament, layers and extents. G-code text goes line by
 * line through TextReplay, which keeps the position and the modal feed rate; rendered commands go
 * through EstimateCommands, which keeps its own. Both hand absolute moves to EstimateTally, which
 * passes them to the look-ahead planner and records where plastic was laid. Planned moves get
 * their time only when the planner finishes them, so the totals are complete only after Finish.
 */
#include "gcode/PrintEstimate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <utility>

#include "gcode/MarlinLine.h"
#include "gcode/MarlinPosition.h"
#include "gcode/PrintTime.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Marlin's feed rate before the first F word: 1500 mm/min.
constexpr double kStartFeedRate = 25;
// Heights beyond a kilometre count as one.
constexpr double kFarMicrometres = 1e9;

// Adds up the moves of a job, from the printer's position at the start.
class EstimateTally {
public:
    explicit EstimateTally(const EstimateOptions& options) : options_(options), time_(options.limits) {}

    // A move from one absolute position to another, with E changed by e,
    // at the feed rate in mm/s.
    void Move(const double from[3], const double to[3], double e, double feedRate) {
        double delta[4] = {to[0] - from[0], to[1] - from[1], to[2] - from[2], e};
        time_.Move(delta, feedRate);
        // Signed, so a retraction of 2 mm and the later return of 2 mm cancel out. A return in
        // place adds filament here but no layer or extent, because the test below also wants
        // movement in X or Y.
        estimate_.filament += e;
        if (e > 0 && (delta[0] != 0 || delta[1] != 0)) CountExtrusion(from, to);
    }
    void Stop() { time_.Stop(); }
    void Dwell(double seconds) { time_.Dwell(seconds); }
    void Mark() { time_.Mark(); }
    void OnMark(std::function<void(double)> report) { time_.onMark = std::move(report); }

    PrintEstimate Finish() {
        // Seconds stops the planner first, so moves still in its queue are counted.
        estimate_.seconds = time_.Seconds();
        estimate_.filament = std::max(0.0, estimate_.filament);
        estimate_.layers = static_cast<int>(heights_.size());
        if (options_.filamentDiameter > 0) {
            // The filament's cross-section in mm²; dividing by 1000 turns mm³ into cm³ to match
            // the density. For 1.75 mm the section is about 2.405 mm², so 1000 mm at 1.24 g/cm³
            // weighs about 2.98 g.
            double section = kPi * options_.filamentDiameter * options_.filamentDiameter / 4;
            estimate_.weightKnown = true;
            estimate_.grams = estimate_.filament * section / 1000 * options_.density;
        }
        return estimate_;
    }

private:
    void CountExtrusion(const double from[3], const double to[3]) {
        // The box starts at the first extruding move's start; growing it from the initial zeros
        // would pull the origin into every extent.
        if (!estimate_.extrudes) {
            std::copy(from, from + 3, estimate_.extentMin);
            std::copy(from, from + 3, estimate_.extentMax);
            estimate_.extrudes = true;
        }
        for (const double* p : {from, to})
            for (int axis = 0; axis < 3; ++axis) {
                estimate_.extentMin[axis] = std::min(estimate_.extentMin[axis], p[axis]);
                estimate_.extentMax[axis] = std::max(estimate_.extentMax[axis], p[axis]);
            }
        // Whole micrometres make 0.3 and 0.30000000000000004 the same layer. The clamp keeps the
        // rounding within the range of long long.
        heights_.insert(std::llround(std::clamp(to[2] * 1000, -kFarMicrometres, kFarMicrometres)));
    }

    EstimateOptions options_;
    PrintTime time_;
    PrintEstimate estimate_;
    std::set<long long> heights_;
};

// The printer's position and feed rate while the text is replayed.
class TextReplay {
public:
    explicit TextReplay(const EstimateOptions& options) : tally_(options) {}

    // Commands that affect time are handled here and the rest only update the position state. For
    // G4, S is seconds and wins over P, which is milliseconds: P500 dwells 0.5 s.
    void Run(const CommandLine& c) {
        if (c.Is('G', 0) || c.Is('G', 1)) Move(c);
        else if (c.Is('G', 4)) tally_.Dwell(c.Has('S') ? c.Value('S') : c.Has('P') ? c.Value('P') / 1000 : 0);
        else if (c.Is('M', 109) || c.Is('M', 190) || c.Is('M', 400)) tally_.Stop();
        else if (c.Is('G', 28)) Home(c);
        else position_.Follow(c);
    }

    PrintEstimate Finish() { return tally_.Finish(); }
    EstimateTally& Tally() { return tally_; }

private:
    void Move(const CommandLine& c) {
        // F is in mm/min, so F1500 gives 25 mm/s. It is taken before the move because it applies
        // to the same line, and it stays in force for later lines; F0 keeps the earlier rate.
        if (c.Has('F') && c.Value('F') > 0) feedRate_ = c.Value('F') / 60;
        MarlinPosition::Move move = position_.MoveBy(c);
        tally_.Move(move.from, move.to, move.e, feedRate_);
    }

    // The moves before it finish; its own time is not counted.
    void Home(const CommandLine& c) {
        tally_.Stop();
        // The position changes without a move in the tally, so the next move starts from the homed
        // axes.
        position_.Follow(c);
    }

    EstimateTally tally_;
    MarlinPosition position_;
    double feedRate_ = kStartFeedRate;
};

bool IsMove(GCodeKind kind) {
    return kind == RapidMove || kind == LinearMove || kind == LinearMove3D || kind == LayerChange ||
           kind == SetSpeed || kind == FilamentMove;
}

// What a command's rendered E word does to the filament.  An M101/M103
// extruder's moves carry none; as their own amounts, the speed and layer
// commands' are the last move's, not written.
double ExtrusionOf(const GCodeCommand& command, bool runningTotalE, double& lastE) {
    // Returns before lastE is touched, so these moves leave the running total as it was.
    if (command.Kind == LinearMove3D) return 0;
    if (!runningTotalE) return command.Kind == LinearMove || command.Kind == FilamentMove ? command.Extrusion : 0;
    // With a running total, 10 followed by 12.5 feeds 2.5 mm, and a following 11.5 retracts 1 mm.
    double e = command.Extrusion - lastE;
    lastE = command.Extrusion;
    return e;
}

}  // namespace

PrintEstimate EstimateText(const std::string& gcodeText, const EstimateOptions& options) {
    TextReplay replay(options);
    ForEachCommandLine(gcodeText, [&](const CommandLine& command, long long) { replay.Run(command); });
    return replay.Finish();
}

// The header can only name a nested class, so this one gives the file-local TextReplay a name that
// the header's pointer can hold.
class TextEstimate::Replay : public TextReplay {
public:
    using TextReplay::TextReplay;
};

TextEstimate::TextEstimate(const EstimateOptions& options) : replay_(std::make_unique<Replay>(options)) {}

// Defined here because unique_ptr needs the complete Replay to delete it.
TextEstimate::~TextEstimate() = default;

// Position, feed rate and planner queue carry over between calls, so the split into pieces does
// not show in the result.
void TextEstimate::Read(const std::string& lines) {
    Replay& replay = *replay_;
    ForEachCommandLine(lines, [&](const CommandLine& command, long long) { replay.Run(command); });
}

PrintEstimate TextEstimate::Finish() { return replay_->Finish(); }

PrintEstimate EstimateCommands(const std::vector<GCodeCommand>& commands, bool runningTotalE,
                               const EstimateOptions& options) {
    EstimateTally tally(options);
    double feedRate = kStartFeedRate;
    double lastE = 0;
    // The first move is measured from the origin, and each later one from the end of the move
    // before it.
    double from[3] = {0, 0, 0};
    for (const GCodeCommand& command : commands) {
        if (!IsMove(command.Kind)) continue;
        if (command.FeedRate > 0) feedRate = command.FeedRate / 60.0;
        double to[3] = {command.Position.x, command.Position.y, command.Position.z};
        tally.Move(from, to, ExtrusionOf(command, runningTotalE, lastE), feedRate);
        std::copy(to, to + 3, from);
    }
    return tally.Finish();
}

class JobTimelineEstimate::Replay : public TextReplay {
public:
    using TextReplay::TextReplay;
};

JobTimelineEstimate::JobTimelineEstimate(const EstimateOptions& options, std::size_t lines)
    : replay_(std::make_unique<Replay>(options)) {
    timeline_.interval = JobTimeline::IntervalFor(lines);
    timeline_.checkpoints.reserve(lines / timeline_.interval + 1);
    // The callback holds this object's address, which stays valid because the class cannot be
    // copied. It runs when the planner finishes the moves before a mark, often many lines later.
    replay_->Tally().OnMark([this](double seconds) { timeline_.checkpoints.push_back(static_cast<float>(seconds)); });
}

JobTimelineEstimate::~JobTimelineEstimate() = default;

void JobTimelineEstimate::AddLine(std::string_view line) {
    // The mark comes before the line is run, so checkpoint k holds the time at which line k *
    // interval begins.
    if (timeline_.lines % timeline_.interval == 0) replay_->Tally().Mark();
    replay_->Run(ParseCommandLine(line));
    ++timeline_.lines;
}

JobTimeline JobTimelineEstimate::Finish() {
    // This also reports the marks still waiting, so it must come before the callback is removed
    // and the timeline is moved out. The object has no timeline left to give afterwards.
    timeline_.seconds = replay_->Finish().seconds;
    replay_->Tally().OnMark(nullptr);
    return std::move(timeline_);
}
