#pragma once

#include <string>

#include "printer/ProtocolSteps.h"

// How the line protocol's steps read in the communication log.

// One log line's text and where it goes.
struct ProtocolLogEntry {
    std::string text;
    bool isError = false;
    bool isEcho = false;  // the echo log, not the communication log
};

// "SendData:" and the numbered line without its line end, or "Sending:" and
// the command with its line feed.
std::string SentLogText(const SendBytes& sent);

// "Received:" and the line, worded by its kind; echo lines as "Echo:" and
// the text after the firmware's word.
ProtocolLogEntry ReplyLogEntry(const ReplyReceived& reply);
