#include "gcode/PrintTime.h"

#include <algorithm>
#include <cmath>

namespace {

// Planned blocks are finished in halves of this many: far more than any
// move needs to slow down to the next one, and a bounded memory.
constexpr std::size_t kLookAhead = 4096;

// Time for length mm entered at v0 and left at v1, cruising at most at v, at
// acceleration a.  v0 and v1 are reachable from each other within length.
double TrapezoidSeconds(double length, double v0, double v1, double v, double a) {
    if (!(a > 0)) return length / v;
    double accelerating = (v * v - v0 * v0) / (2 * a);
    double decelerating = (v * v - v1 * v1) / (2 * a);
    if (accelerating + decelerating <= length)
        return (v - v0) / a + (v - v1) / a + (length - accelerating - decelerating) / v;
    double peak = std::sqrt((2 * a * length + v0 * v0 + v1 * v1) / 2);
    peak = std::max(peak, std::max(v0, v1));
    return (peak - v0) / a + (peak - v1) / a;
}

double Reachable(double from, double acceleration, double length) {
    return std::sqrt(from * from + 2 * acceleration * length);
}

}  // namespace

void PrintTime::Move(const double delta[4], double feedRate) {
    Block block{};
    double path = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
    block.length = path > 1e-9 ? path : std::fabs(delta[3]);
    if (!(block.length > 1e-9) || !(feedRate > 0) || !std::isfinite(block.length)) return;
    block.cruise = feedRate;
    block.acceleration = limits_.acceleration;
    block.startFromRest = feedRate;
    for (int axis = 0; axis < 4; ++axis) {
        block.unit[axis] = delta[axis] / block.length;
        double share = std::fabs(block.unit[axis]);
        if (share == 0) continue;
        block.cruise = std::min(block.cruise, limits_.axisSpeed[axis] / share);
        block.acceleration = std::min(block.acceleration, limits_.axisAcceleration[axis] / share);
        block.startFromRest = std::min(block.startFromRest, limits_.jerk[axis] / share);
    }
    block.startFromRest = std::min(block.startFromRest, block.cruise);
    block.cornerEntry = queue_.empty() ? block.startFromRest : JunctionSpeed(queue_.back(), block);
    queue_.push_back(block);
    ++blocksQueued_;
    if (queue_.size() >= 2 * kLookAhead) {
        Plan();
        // The first half is final; the second keeps its entry speed as planned.
        for (std::size_t i = 0; i < kLookAhead; ++i)
            Finish(TrapezoidSeconds(queue_[i].length, queue_[i].entry, queue_[i + 1].entry, queue_[i].cruise,
                                    queue_[i].acceleration));
        queue_.erase(queue_.begin(), queue_.begin() + kLookAhead);
        queue_.front().cornerEntry = queue_.front().entry;
    }
}

double PrintTime::JunctionSpeed(const Block& previous, const Block& next) const {
    double speed = std::min(previous.cruise, next.cruise);
    for (int axis = 0; axis < 4; ++axis) {
        double change = std::fabs(next.unit[axis] - previous.unit[axis]);
        if (change > 1e-12) speed = std::min(speed, limits_.jerk[axis] / change);
    }
    return speed;
}

// Entry speeds: none above its corner's, and each block able to slow down
// to the next one's (backwards) and to speed up from the previous one's
// (forwards).
void PrintTime::Plan() {
    if (queue_.empty()) return;
    double next = queue_.back().startFromRest;
    for (std::size_t i = queue_.size(); i-- > 0;) {
        Block& block = queue_[i];
        block.entry = std::min(block.cornerEntry, Reachable(next, block.acceleration, block.length));
        next = block.entry;
    }
    for (std::size_t i = 1; i < queue_.size(); ++i) {
        const Block& previous = queue_[i - 1];
        queue_[i].entry = std::min(queue_[i].entry, Reachable(previous.entry, previous.acceleration, previous.length));
    }
}

void PrintTime::Stop() {
    Plan();
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        const Block& block = queue_[i];
        double exit = i + 1 < queue_.size()
                          ? queue_[i + 1].entry
                          : std::min(block.startFromRest, Reachable(block.entry, block.acceleration, block.length));
        Finish(TrapezoidSeconds(block.length, block.entry, exit, block.cruise, block.acceleration));
    }
    queue_.clear();
    ReportMarks();
}

void PrintTime::Dwell(double seconds) {
    Stop();
    if (seconds > 0 && std::isfinite(seconds)) seconds_ += seconds;
}

double PrintTime::Seconds() {
    Stop();
    return seconds_;
}

void PrintTime::Mark() {
    marks_.push_back(blocksQueued_);
    ReportMarks();
}

void PrintTime::Finish(double blockSeconds) {
    ReportMarks();
    seconds_ += blockSeconds;
    ++blocksFinished_;
}

// Marks whose moves before them are all finished.
void PrintTime::ReportMarks() {
    while (!marks_.empty() && marks_.front() <= blocksFinished_) {
        marks_.pop_front();
        if (onMark) onMark(seconds_);
    }
}
