#pragma once

#include <string_view>

// The decimal number at the start of the text (leading white space skipped,
// reading stops at the first character that cannot continue the number);
// -1 when no number can be read there.  Shared by the G-code reader and the
// printer protocol.
float ParseFloat(std::string_view text);
