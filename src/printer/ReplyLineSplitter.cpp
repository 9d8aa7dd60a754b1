#include "printer/ReplyLineSplitter.h"

#include <cstring>

namespace {
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

void ReplyLineSplitter::DropLeadingLineEnds() {
    std::string::size_type start = 0;
    while (start < buffer_.size() && IsLineEnd(buffer_[start])) ++start;
    buffer_.erase(0, start);
}

ReplyLineSplitter::Result ReplyLineSplitter::Append(const char* bytes, std::size_t count) {
    Result result;
    const void* zero = std::memchr(bytes, 0, count);
    if (zero) count = static_cast<std::size_t>(static_cast<const char*>(zero) - bytes);
    buffer_.append(bytes, count);
    DropLeadingLineEnds();
    if (!buffer_.empty() && buffer_[0] == '\x01') {
        buffer_.erase(0, buffer_.size() > 1 ? 2 : 1);
        result.controlCharacter = true;
    }
    for (;;) {
        std::string::size_type end = buffer_.find_first_of("\r\n");
        if (end == std::string::npos) {
            if (buffer_.size() < MaxLineLength) break;
            end = MaxLineLength;
        }
        result.lines.push_back(buffer_.substr(0, end));
        buffer_.erase(0, end);
        DropLeadingLineEnds();
    }
    return result;
}
