#pragma once

#include <string>

// Stored form of a text: "&" (unless it begins a numeric reference "&#"),
// "<", ">", the double quote and the apostrophe become entity references;
// every other byte is copied.
std::string XmlEscape(const std::string& text);

// Plain form of a stored text: numeric references (decimal, or hexadecimal
// after "x"/"X") become the UTF-8 form of their 16-bit value (0 gives
// nothing; the byte ending the digits is dropped), and "&amp;", "&quot;",
// "&apos;", "&lt;", "&gt;" become their characters.  Any other "&" stays.
std::string XmlUnescape(const std::string& text);
