#pragma once

#include <string>

// Stored form of a text: "&" (unless it begins a numeric reference "&#" to
// a character a document may hold), "<", ">", the double quote and the
// apostrophe become entity references; a byte that is not part of valid
// UTF-8 becomes U+FFFD; every other byte is copied.
std::string XmlEscape(const std::string& text);

// Plain form of a stored text: numeric references (decimal, or hexadecimal
// after "x"/"X") to a character a document may hold become its UTF-8 form
// (the byte ending the digits is dropped), and "&amp;", "&quot;", "&apos;",
// "&lt;", "&gt;" become their characters.  Any other "&" stays.
std::string XmlUnescape(const std::string& text);
