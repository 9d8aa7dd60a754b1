#pragma once

#include <string>

// UTF-8 form of little-endian UTF-16 bytes (a byte-order mark included
// becomes EF BB BF).  Surrogate pairs join into one character; a lone
// surrogate becomes U+FFFD, and an odd last byte is dropped.
std::string Utf16LeToUtf8(const std::string& bytes);
