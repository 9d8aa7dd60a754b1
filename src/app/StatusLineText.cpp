#include "app/StatusLineText.h"

#include <cstdio>
#include <optional>

namespace {

const char* const Separator = "  |  ";

std::string Degrees(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string Heater(const char* name, const std::optional<double>& value, const std::optional<double>& target) {
    if (!value) return "";
    std::string text = std::string(name) + " " + Degrees(*value);
    if (target) text += " / " + Degrees(*target);
    return text + " \xC2\xB0"
                  "C";
}

std::string Connection(const StatusLineState& state) {
    std::string port = state.port.empty() ? "no port" : state.port;
    if (state.connected) return "Connected to " + port;
    if (state.connecting) return "Connecting to " + port;
    return "Not connected (" + port + ")";
}

std::string Job(const StatusLineState& state) {
    if (!state.printing) return "";
    int percent = state.lines > 0 ? static_cast<int>(100.0 * state.linesSent / state.lines) : 0;
    return "Printing line " + std::to_string(state.linesSent) + " of " + std::to_string(state.lines) + " (" +
           std::to_string(percent) + " %)";
}

}  // namespace

std::string StatusLineText(const StatusLineState& state) {
    std::string text = Connection(state);
    const TemperatureReading& t = state.temperatures;
    for (const std::string& part : {Heater("Nozzle", t.nozzle, t.nozzleTarget), Heater("Bed", t.bed, t.bedTarget),
                                    Job(state), state.lastMessage})
        if (!part.empty()) text += Separator + part;
    return text;
}
