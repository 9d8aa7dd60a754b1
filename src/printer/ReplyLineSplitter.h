#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Splits the bytes from the firmware into reply lines.  A carriage return or
// a line feed ends a line ("\r\n", "\r" and "\n" all end one); empty lines
// are skipped; text without a line end waits for the next chunk.  A byte
// that cannot be text (a zero byte, a control code other than the tab, the
// delete code, a byte no UTF-8 text holds) is dropped alone: what follows
// it in the chunk is read as ever.
class ReplyLineSplitter {
public:
    // A longer run without a line end is handed on as one line, so that
    // garbage cannot grow the buffer without bound.
    static constexpr std::size_t MaxLineLength = 4096;

    struct Result {
        std::vector<std::string> lines;
        // A chunk arrived while the buffer began with control code 1; that
        // code and the character after it were dropped.
        bool controlCharacter = false;
    };

    Result Append(const char* bytes, std::size_t count);
    const std::string& Pending() const { return buffer_; }
    void Clear() { buffer_.clear(); }

private:
    void DropLeadingLineEnds();

    std::string buffer_;
};
