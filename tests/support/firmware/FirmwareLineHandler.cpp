/*
 * Works out the answer to one received line and keeps the state the answer depends on. HandleLine
 * checks the framing first and then ends in Reject, which counts a resend request and leaves the
 * last number alone, or in Execute, which records the command and builds the replies. Nothing here
 * locks, so callers on several threads must do that themselves.
 */
#include "support/firmware/FirmwareLineHandler.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

std::string TrimBlanks(const std::string& text) {
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

// Reads an optionally negative decimal integer at text[pos]; false when none.
bool ReadInteger(const std::string& text, size_t& pos, long& value) {
    size_t start = pos;
    if (pos < text.size() && text[pos] == '-') ++pos;
    size_t digits = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
    // At most nine digits, so the value fits an int and the later casts lose nothing. On failure
    // pos goes back to where it was.
    if (pos == digits || pos - digits > 9) {
        pos = start;
        return false;
    }
    value = std::strtol(text.c_str() + start, nullptr, 10);
    return true;
}

std::string FormatTemperature(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

int FirmwareLineHandler::Checksum(const std::string& text) {
    int sum = 0;
    for (unsigned char c : text) sum ^= c;
    return sum;
}

FirmwareReaction FirmwareLineHandler::HandleLine(const std::string& received) {
    size_t start = received.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    std::string line = received.substr(start);
    size_t star = line.find('*');

    if (line[0] != 'N') {
        if (star != std::string::npos) return Reject("No Line Number with checksum");
        return Execute(TrimBlanks(line), false, 0);
    }

    size_t pos = 1;
    long number = 0;
    if (!ReadInteger(line, pos, number)) return Reject("Line Number is not a number");
    if (star == std::string::npos) return Reject("No Checksum with line number");

    size_t digits = star + 1;
    long checksum = 0;
    // The sum runs over everything before the star, blanks included: "N1 M105 *6" passes because
    // those eight characters XOR to 6.
    if (!ReadInteger(line, digits, checksum) || checksum != Checksum(line.substr(0, star)))
        return Reject("checksum mismatch");

    std::string command = TrimBlanks(line.substr(pos, star - pos));
    // M110 skips the sequence check but not the checksum. After "N5 M110" the next number expected
    // is 6.
    bool resetsCounter = StartsWith(command, "M110");
    if (!resetsCounter && number != lastNumber_ + 1)
        return Reject("Line Number is not Last Line Number+1");
    lastNumber_ = static_cast<int>(number);
    return Execute(command, true, static_cast<int>(number));
}

std::string FirmwareLineHandler::BedReport() const {
    if (!bedTemperature) return "";
    return " B:" + FormatTemperature(*bedTemperature) + " /" + FormatTemperature(bedTargetTemperature_);
}

FirmwareReaction FirmwareLineHandler::Reject(const std::string& reason) {
    ++resendRequests_;
    FirmwareReaction reaction;
    if (shortResend) {
        reaction.replies.push_back("rs " + std::to_string(lastNumber_ + 1));
    } else {
        reaction.replies.push_back("Error:" + reason + ", Last Line: " + std::to_string(lastNumber_));
        reaction.replies.push_back("Resend: " + std::to_string(lastNumber_ + 1));
    }
    if (!dropOkAfterResend) reaction.replies.push_back("ok");
    // Lines already waiting were sent after the failed one and their numbers would not follow on;
    // dropping them keeps one error from causing a run of resend requests.
    reaction.discardInput = true;
    return reaction;
}

FirmwareReaction FirmwareLineHandler::Execute(const std::string& command, bool numbered, int number) {
    FirmwareReaction reaction;
    if (numbered)
        accepted_.push_back({number, command});
    else
        manual_.push_back(command);

    // Without an S word the target stays as it was. After "M104 S200" the next M105 reports
    // "/200.0" behind the nozzle temperature.
    for (auto [code, target] : {std::pair{"M104", &targetTemperature_}, std::pair{"M140", &bedTargetTemperature_}})
        if (StartsWith(command, code)) {
            size_t s = command.find('S');
            if (s != std::string::npos) *target = std::strtof(command.c_str() + s + 1, nullptr);
        }
    if (echoCommands) reaction.replies.push_back("Echo:" + command);

    // The command has taken effect by now; only its answer is withheld. Erasing the number makes
    // this happen once, so the same number accepted again gets its "ok".
    if (numbered && dropOkForLines.erase(number) > 0) return reaction;
    if (StartsWith(command, "M105"))
        reaction.replies.push_back("ok T:" + FormatTemperature(temperature) + " /" +
                                   FormatTemperature(targetTemperature_) + BedReport());
    else
        reaction.replies.push_back("ok");
    return reaction;
}
