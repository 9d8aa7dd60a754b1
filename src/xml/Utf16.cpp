/*
 * Converts UTF-16 to UTF-8 unit by unit, taking two units at once where they form a surrogate
 * pair.
 */
#include "xml/Utf16.h"

#include <cstdint>

#include "xml/XmlCharacters.h"

namespace {

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace

std::string Utf16LeToUtf8(const std::string& bytes) {
    const size_t unitCount = bytes.size() / 2;
    auto unitAt = [&](size_t i) {
        // The unsigned char cast keeps bytes from 0x80 up from being sign-extended: 3D D8 gives
        // 0xD83D.
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * i])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8;
    };
    std::string out;
    out.reserve(unitCount * 3 / 2);
    for (size_t i = 0; i < unitCount; ++i) {
        uint32_t unit = unitAt(i);
        if (IsHighSurrogate(unit) && i + 1 < unitCount && IsLowSurrogate(unitAt(i + 1))) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra ++i then skips
            // the second unit.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}
