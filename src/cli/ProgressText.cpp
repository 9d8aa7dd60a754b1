/*
 * Builds the progress texts for conversions and prints as plain strings, leaving the display to
 * the caller. Both kinds share Percent, and the print text made from bare counts fills a
 * PrintTimes and goes through the other overload, so the two cannot differ in form.
 */
#include "cli/ProgressText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

int Percent(double done, double total) {
    // Written as a negation so that a NaN total gives 0 too, as zero and negative totals do.
    if (!(total > 0)) return 0;
    // Rounded down so that 100 appears only at the end: 999 of 1000 shows 99.
    double percent = std::floor(100.0 * done / total);
    return percent < 0 ? 0 : percent > 100 ? 100 : static_cast<int>(percent);
}

}  // namespace

std::string ConversionProgressText(const std::string& label, int layer, std::size_t layers) {
    std::string text = label + ": layer " + std::to_string(layer);
    if (layers == 0) return text;
    return text + " of " + std::to_string(layers) + ", " +
           std::to_string(Percent(layer, static_cast<double>(layers))) + " %";
}

std::string PrintProgressText(const PrintTimes& times) {
    std::string text = "Printing: " + std::to_string(times.linesDone) + " / " + std::to_string(times.lines) +
                       " lines, " +
                       std::to_string(Percent(static_cast<double>(times.linesDone), static_cast<double>(times.lines))) +
                       " %, " + FormatDuration(times.elapsed) + " elapsed";
    if (!times.left) return text;
    return text + ", " + FormatDuration(*times.left) + " left";
}

std::string PrintProgressText(std::size_t done, std::size_t total, double elapsedSeconds) {
    PrintTimes times;
    times.linesDone = done;
    times.lines = total;
    times.elapsed = elapsedSeconds;
    PaceInput pace;
    pace.linesDone = done;
    pace.lines = total;
    pace.elapsed = elapsedSeconds;
    times.left = TimeLeft(pace);
    return PrintProgressText(times);
}
