/*
 * Words the line protocol's steps for the communication log: what was sent, and each reply by its
 * kind, with flags for errors and echoes.
 */
#include "printer/ProtocolLog.h"

namespace {

const char* const ErrorStars = "**************************************";
const char* const NumberedLineEnd = "\r\n";

std::string WithParameter(const ReplyReceived& reply) {
    return "Received:" + reply.line + " with parameter " + reply.parameter;
}

}  // namespace

std::string SentLogText(const SendBytes& sent) {
    if (!sent.numbered) return "Sending:" + sent.bytes;
    std::string line = sent.bytes;
    std::string end = NumberedLineEnd;
    // Only one trailing line end is cut, and the size check keeps the subtraction from wrapping on
    // shorter text.
    if (line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0)
        line.resize(line.size() - end.size());
    return "SendData:" + line;
}

ProtocolLogEntry ReplyLogEntry(const ReplyReceived& reply) {
    // There is no default case, so compilers that check enum switches can point out a new kind;
    // Unrecognised leaves the switch for the shared error entry below.
    switch (reply.kind) {
    case ReplyKind::Start:
        return {"Received: start"};
    case ReplyKind::Echo:
        return {"Echo:" + reply.parameter, false, true};
    case ReplyKind::Notice:
        return {"Received:" + reply.line};
    case ReplyKind::Report:
        return {WithParameter(reply)};
    case ReplyKind::OkWithText:
        return {WithParameter(reply) + ErrorStars, true};
    case ReplyKind::Complaint:
        return {WithParameter(reply), true};
    case ReplyKind::Unrecognised:
        break;
    }
    return {"Received:" + reply.line + "\n", true};
}
