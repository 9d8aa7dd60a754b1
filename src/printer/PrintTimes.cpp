/*
 * Estimates the time a job still needs by scaling its remaining estimate with the pace so far, and
 * formats durations for display.
 */
#include "printer/PrintTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::optional<double> TimeLeft(const PaceInput& in) {
    if (in.lines > 0 && in.linesDone >= in.lines) return 0.0;
    // The negated test also sends a NaN estimate to the pace of lines.
    if (!(in.estimatedTotal > 0)) {
        if (in.linesDone == 0 || in.linesDone > in.lines) return std::nullopt;
        return in.elapsed * static_cast<double>(in.lines - in.linesDone) / static_cast<double>(in.linesDone);
    }
    double estimatedLeft = std::max(0.0, in.estimatedTotal - in.estimatedDone);
    double scale = 1;
    if (in.paceEstimated > 0 && in.paceActual >= 0) {
        // For a 600 s estimate full trust comes at 30 s. After 15 s that really took 30, trust is
        // 0.5 and the ratio 2, so the scale is 1.5.
        double trustAfter = std::min(FullTrustSeconds, FullTrustShare * in.estimatedTotal);
        double trust = std::min(1.0, in.paceEstimated / trustAfter);
        scale = 1 + trust * (in.paceActual / in.paceEstimated - 1);
    }
    double afterCurrent = std::max(0.0, estimatedLeft - std::max(0.0, in.currentLine)) * scale;
    double left = std::max(afterCurrent, estimatedLeft * scale - std::max(0.0, in.sinceProgress));
    if (!std::isfinite(left)) return std::nullopt;
    return left;
}

std::string FormatDuration(double seconds) {
    // The cap keeps the cast within long; NaN, infinite and negative values show as 0:00.
    long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long>(std::min(seconds, 1e9)) : 0;
    char text[32];
    if (whole < 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}
