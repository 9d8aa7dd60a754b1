/*
 * Collects filtered bytes in buffer_ and cuts complete lines off its front. Between calls the
 * buffer never starts with a line end, so a "\r\n" split over two chunks yields no empty line.
 */
#include "printer/ReplyLineSplitter.h"

#include <algorithm>

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Control code 1 is kept: at the start of the buffer it is logged and
// dropped with the character after it.
bool CannotBeText(char c) {
    // Where char is signed, bytes above 0x7f would be negative and pass for control codes.
    auto code = static_cast<unsigned char>(c);
    if (code == '\t' || code == '\r' || code == '\n' || code == 1) return false;
    return code < ' ' || code == 0x7f || code == 0xc0 || code == 0xc1 || code >= 0xf5;
}

}  // namespace

void ReplyLineSplitter::DropLeadingLineEnds() {
    std::string::size_type start = 0;
    while (start < buffer_.size() && IsLineEnd(buffer_[start])) ++start;
    buffer_.erase(0, start);
}

ReplyLineSplitter::Result ReplyLineSplitter::Append(const char* bytes, std::size_t count) {
    Result result;
    for (std::size_t i = 0; i < count; ++i)
        if (!CannotBeText(bytes[i])) buffer_ += bytes[i];
    DropLeadingLineEnds();
    if (!buffer_.empty() && buffer_[0] == '\x01') {
        // A lone code 1 goes by itself; the character after it, arriving later, is kept.
        buffer_.erase(0, buffer_.size() > 1 ? 2 : 1);
        result.controlCharacter = true;
    }
    for (;;) {
        std::string::size_type end = buffer_.find_first_of("\r\n");
        if (end == std::string::npos) {
            if (buffer_.size() < MaxLineLength) break;
            // Of 5000 bytes without a line end, 4096 become a line and 904 wait.
            end = MaxLineLength;
        }
        std::string line = buffer_.substr(0, end);
        line.erase(std::remove(line.begin(), line.end(), '\x01'), line.end());
        if (!line.empty()) result.lines.push_back(std::move(line));
        buffer_.erase(0, end);
        DropLeadingLineEnds();
    }
    return result;
}
