#pragma once

#include <string>
#include <variant>
#include <vector>

#include "ports/TemperatureReading.h"

// What the line protocol hands its caller, in order: facts about what goes
// out, what came in and what became of the job.  The caller moves the
// bytes, words the log (ProtocolLog.h) and shows the rest.

// Bytes for the port: a numbered line (line number and checksum) or an
// unnumbered command, each with its line end.
struct SendBytes {
    std::string bytes;
    bool numbered = false;
};

// What a reply line is, as far as the log tells it apart.
enum class ReplyKind {
    Start,         // exactly "start"
    Echo,          // "echo:" in any case; the parameter is the text after it
    Notice,        // news that asks nothing: another greeting, "busy:", a position report
    Report,        // a value: "T:", "E: ", "ok T:"; the parameter is the value
    OkWithText,    // "ok " and more than a temperature; the parameter is the rest
    Complaint,     // "huh? ", a resend request, an invalid M-code warning; the parameter is what it names
    Unrecognised,  // a firmware error line, or anything else
};

// A reply line from the firmware (leading blanks taken off).
struct ReplyReceived {
    ReplyKind kind;
    std::string line;
    std::string parameter;
};

// The text for the "Current temp" display, and what it reads as.
struct TemperatureReport {
    std::string text;
    TemperatureReading reading;
};

// The firmware answered: the connection is made.
struct FirmwareAnswered {};

// The job's next line (a count of the lines taken so far).
struct JobProgress {
    int nextLine = 0;
};

// Every line of the job went through: "Print done".
struct JobEnded {};

// The job cannot go on.
struct JobStopped {
    std::string reason;
};

using ProtocolStep =
    std::variant<SendBytes, ReplyReceived, TemperatureReport, FirmwareAnswered, JobProgress, JobEnded, JobStopped>;
using ProtocolSteps = std::vector<ProtocolStep>;
