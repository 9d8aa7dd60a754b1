#include "cli/ProgressText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

int Percent(double done, double total) {
    if (!(total > 0)) return 0;
    double percent = std::floor(100.0 * done / total);
    return percent < 0 ? 0 : percent > 100 ? 100 : static_cast<int>(percent);
}

}  // namespace

std::string FormatDuration(double seconds) {
    long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long>(std::min(seconds, 1e9)) : 0;
    char text[32];
    if (whole < 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

std::string ConversionProgressText(const std::string& label, int layer, std::size_t layers) {
    std::string text = label + ": layer " + std::to_string(layer);
    if (layers == 0) return text;
    return text + " of " + std::to_string(layers) + ", " +
           std::to_string(Percent(layer, static_cast<double>(layers))) + " %";
}

std::string PrintProgressText(std::size_t done, std::size_t total, double elapsedSeconds) {
    std::string text = "Printing: " + std::to_string(done) + " / " + std::to_string(total) + " lines, " +
                       std::to_string(Percent(static_cast<double>(done), static_cast<double>(total))) + " %, " +
                       FormatDuration(elapsedSeconds) + " elapsed";
    if (done == 0 || done > total) return text;
    double left = elapsedSeconds * static_cast<double>(total - done) / static_cast<double>(done);
    return text + ", " + FormatDuration(left) + " left";
}
