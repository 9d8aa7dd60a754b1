#pragma once

#include <optional>
#include <string>

// What a firmware's reply line says, beyond the plain acknowledgements: a
// greeting after a reset, a resend request, a line error, a halt.  Each test
// reads the words the firmware uses, wherever noise or a cut reply put them
// in the line.

// The firmware started again (its board was reset):
// - "start" ending the line, also glued to the reply the reset cut off
//   ("echo:Nstart", "echstart", "okstart"), but not a word of its own after
//   a blank ("PID Autotune start") nor the end of "restart";
// - Marlin's boot banner "Last Updated:" and its reset causes
//   ("External Reset", "Watchdog Reset", "Brown out Reset",
//   "Software Reset", "PowerUp").
// Host action lines ("//action:start") are not greetings.
bool IsGreeting(const std::string& line);

// "Resend: 12", "Resend:12", "resend : 12", "rs 12", "rs:12": the requested
// line, or nothing when the line is no resend request.  A "Resend:" that
// names no readable line comes without one.
struct ResendRequest {
    std::string rest;          // the text after the request's word
    std::optional<int> line;   // the line asked for, when it can be read
};
std::optional<ResendRequest> ReadResendRequest(const std::string& line);

enum class FirmwareError {
    None,       // not an error line, or one that asks nothing of the host
    LineError,  // a rejected line: checksum, line number
    Halted,     // the firmware stopped working: halted, killed, stopped
};

// "Error:checksum mismatch, Last Line: 41" is a line error;
// "Error:Printer halted. kill() called!", "Error:..., system stopped!",
// "!! ..." and any line with "kill()" are halts.
FirmwareError ClassifyError(const std::string& line);

// The command an echo line says is unknown (the text after "echo:"), without
// a checksum the firmware left on it: "Unknown command: \"M9999 *12\"" gives
// "M9999".  Nothing for any other echo.
std::optional<std::string> UnknownCommand(const std::string& echo);

// The number after "Last Line:" in a line error, when there is one.
std::optional<int> ReportedLastLine(const std::string& line);

// The integer at the start of the text, blanks skipped; nothing when none
// can be read or it does not fit.
std::optional<int> ReadLeadingInteger(const std::string& text);
