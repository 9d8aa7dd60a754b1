#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The characters a document may hold, and the UTF-8 form they take.

// Tab, line feed, carriage return, U+0020 to U+D7FF, U+E000 to U+FFFD and
// U+10000 to U+10FFFF: what a character reference may stand for.
bool IsXmlCharacter(uint32_t code);

void AppendUtf8(std::string& out, uint32_t code);

// Index of the first byte that does not begin a well-formed UTF-8 sequence
// (overlong forms, surrogates and values beyond U+10FFFF included), or
// std::string::npos when the whole text is valid.
size_t FindInvalidUtf8(const std::string& text, size_t from = 0);

// Length of the well-formed UTF-8 sequence starting at `at`, 0 when none does.
size_t Utf8SequenceLength(const std::string& text, size_t at);

// A numeric character reference "&#digits" or "&#xdigits" (x in either
// case) starting at an "&".  The byte ending the digits, normally ";", is
// part of it.  Values beyond U+10FFFF are held at 0x110000.
struct NumericReference {
    bool found = false;  // "&#" followed by at least one digit
    uint32_t code = 0;
    size_t end = 0;      // index just past the reference

    bool Allowed() const { return found && IsXmlCharacter(code); }
};

NumericReference ReadNumericReference(const std::string& text, size_t at);
