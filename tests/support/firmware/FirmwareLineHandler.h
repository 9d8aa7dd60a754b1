#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

// One line the firmware accepted: its line number and the command between
// the N word and the "*" (trailing blanks removed).
struct AcceptedLine {
    int number = 0;
    std::string text;
};

// What the firmware does with one received line: the reply lines (without
// line ends) and whether it throws away what waits in its receive buffer.
struct FirmwareReaction {
    std::vector<std::string> replies;
    bool discardInput = false;
};

// The line rules of a printer firmware, without any I/O: leading blanks are
// skipped; a line with an N word must carry a checksum over the characters
// from the N up to the "*" and the number last + 1 (an "M110" line sets the
// last number to its own); a failed line is answered with "Error:...",
// "Resend: n" and "ok" and the receive buffer is discarded.  Lines without an
// N word and without a "*" are manual commands and are answered "ok".
class FirmwareLineHandler {
public:
    float temperature = 21.5f;
    std::optional<float> bedTemperature;  // reported with M140's target when set
    bool echoCommands = false;          // an "Echo:" line before each "ok"
    bool dropOkAfterResend = false;     // the "ok" after "Resend: n" is not sent
    bool shortResend = false;           // a rejection is answered "rs n" and "ok", with no "Error:" line
    std::set<int> dropOkForLines;       // accepted numbers whose "ok" is not sent (once each)

    FirmwareReaction HandleLine(const std::string& line);

    int LastNumber() const { return lastNumber_; }
    void SetLastNumber(int number) { lastNumber_ = number; }
    const std::vector<AcceptedLine>& Accepted() const { return accepted_; }
    const std::vector<std::string>& ManualCommands() const { return manual_; }
    int ResendRequests() const { return resendRequests_; }

    // XOR of the character codes, as the firmware computes it.
    static int Checksum(const std::string& text);

private:
    FirmwareReaction Reject(const std::string& reason);
    std::string BedReport() const;
    FirmwareReaction Execute(const std::string& command, bool numbered, int number);

    int lastNumber_ = 0;
    float targetTemperature_ = 0.0f;
    float bedTargetTemperature_ = 0.0f;
    int resendRequests_ = 0;
    std::vector<AcceptedLine> accepted_;
    std::vector<std::string> manual_;
};
