#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// The comment of a G-code command, in four bytes: a number standing for
// its text.  Commands carry few distinct comments (most carry none), so each
// distinct text is kept once for the whole process and every command that
// has it holds its number; 0 stands for no comment.
class GCodeComment {
public:
    GCodeComment() = default;
    GCodeComment(const std::string& text);  // NOLINT: assigned from texts as a string is
    GCodeComment(const char* text) : GCodeComment(std::string(text)) {}  // NOLINT

    const std::string& Text() const;
    bool empty() const { return number_ == 0; }

    friend bool operator==(const GCodeComment& a, const GCodeComment& b) { return a.number_ == b.number_; }
    friend bool operator!=(const GCodeComment& a, const GCodeComment& b) { return a.number_ != b.number_; }
    friend std::ostream& operator<<(std::ostream& out, const GCodeComment& c) { return out << c.Text(); }

private:
    uint32_t number_ = 0;
};
