/*
 * Puts the printer's state into words for the status line and the job's for the print page. SetJob
 * copies a job's times into the state, from which StatusLineText later builds its line, while
 * PrintJobText works from the times directly. Both phrase progress through LineOfLines, so a
 * change there shows in both places.
 */
#include "app/StatusLineText.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

const char* const Separator = "  |  ";

std::string Degrees(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Without a reading the result is empty even if a target is known, and StatusLineText then leaves
// the heater out.
std::string Heater(const char* name, const std::optional<double>& value, const std::optional<double>& target) {
    if (!value) return "";
    std::string text = std::string(name) + " " + Degrees(*value);
    if (target) text += " / " + Degrees(*target);
    // The literal is split because a hex escape takes in every hex digit that follows, and C is
    // one.
    return text + " \xC2\xB0"
                  "C";
}

std::string Connection(const StatusLineState& state) {
    std::string port = state.port.empty() ? "no port" : state.port;
    if (state.connected) return "Connected to " + port;
    if (state.connecting) return "Connecting to " + port;
    return "Not connected (" + port + ")";
}

std::string LineOfLines(const char* what, std::size_t done, std::size_t lines, const std::optional<double>& elapsed,
                        const std::optional<double>& left) {
    // Rounded down, so 399 of 400 lines gives 99 and 100 appears only once all lines are done. A
    // job of 0 lines gives 0 instead of a division by zero.
    int percent = lines > 0 ? static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(lines)) : 0;
    std::string text = std::string(what) + " line " + std::to_string(done) + " of " + std::to_string(lines) + " (" +
                       std::to_string(percent) + " %)";
    if (elapsed) text += ", " + FormatDuration(*elapsed) + " elapsed";
    if (left) text += ", " + FormatDuration(*left) + " left";
    return text;
}

std::string Job(const StatusLineState& state) {
    if (!state.printing) return "";
    // The counts are signed in the state; a negative one would become a huge number when cast to
    // size_t.
    return LineOfLines(state.paused ? "Paused at" : "Printing", static_cast<std::size_t>(std::max(0, state.linesDone)),
                       static_cast<std::size_t>(std::max(0, state.lines)), state.elapsed, state.left);
}

}  // namespace

std::string StatusLineText(const StatusLineState& state) {
    std::string text = Connection(state);
    const TemperatureReading& t = state.temperatures;
    // The order of this list is the order on the line. An empty part is skipped together with its
    // separator, so no two separators meet.
    for (const std::string& part : {Heater("Nozzle", t.nozzle, t.nozzleTarget), Heater("Bed", t.bed, t.bedTarget),
                                    Job(state), state.lastMessage})
        if (!part.empty()) text += Separator + part;
    return text;
}

void SetJob(StatusLineState& state, const std::optional<PrintTimes>& times) {
    using State = PrintTimes::State;
    state.printing = times && (times->state == State::Printing || times->state == State::Paused);
    // The other job fields keep their old values here, so readers must look at printing first, as
    // Job does.
    if (!state.printing) return;
    state.paused = times->state == State::Paused;
    state.linesDone = static_cast<int>(times->linesDone);
    state.lines = static_cast<int>(times->lines);
    state.elapsed = times->elapsed;
    state.left = times->left;
}

std::string PrintJobText(const std::optional<PrintTimes>& times) {
    if (!times) return "";
    switch (times->state) {
        case PrintTimes::State::Printing:
            return LineOfLines("Printing", times->linesDone, times->lines, times->elapsed, times->left);
        case PrintTimes::State::Paused:
            return LineOfLines("Paused at", times->linesDone, times->lines, times->elapsed, times->left);
        case PrintTimes::State::Stopped:
            return LineOfLines("Stopped at", times->linesDone, times->lines, times->elapsed, std::nullopt);
        case PrintTimes::State::Done:
            break;
    }
    // Only a finished job gets here, as the other states return from the switch.
    return "Print done: " + std::to_string(times->lines) + " lines in " + FormatDuration(times->elapsed);
}
