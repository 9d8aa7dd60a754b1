/*
 * Builds a whole PNG in one memory string and writes it in a single call. The pixel rows become
 * scanlines led by a filter byte, Stored wraps them in a zlib stream, and Chunk frames header,
 * data and end with a length and a checksum. A size that does not match the pixel count is refused
 * before the file is opened.
 */
#include "support/PngWriter.h"

#include <algorithm>
#include <fstream>

namespace {

// CRC-32 one bit at a time, low bit first; the mask 0u - (crc & 1u) is all ones or zero, so no
// branch is needed.
uint32_t Crc(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

void Put32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

// The checksum covers type and data but not the length, so the two are joined before Crc runs.
void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    std::string typed = std::string(type) + data;
    out += typed;
    Put32(out, Crc(typed));
}

// A zlib stream of stored deflate blocks.
std::string Stored(const std::string& raw) {
    std::string out("\x78\x01", 2);
    const size_t block = 65535;
    // The at == 0 test gives empty input its one required block; 70000 bytes give blocks of 65535
    // and 4465, the second marked last.
    for (size_t at = 0; at < raw.size() || at == 0; at += block) {
        size_t length = std::min(block, raw.size() - at);
        bool last = at + length >= raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xff);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xff);
        out += static_cast<char>((~length >> 8) & 0xff);
        out.append(raw, at, length);
        if (raw.empty()) break;
    }
    uint32_t a = 1, b = 0;
    for (unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32(out, (b << 16) | a);
    return out;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) return false;
    std::string raw;
    raw.reserve(static_cast<size_t>(height) * (width * 3 + 1));
    for (int row = 0; row < height; ++row) {
        raw += '\0';  // no filter
        raw.append(reinterpret_cast<const char*>(rgb.data()) + static_cast<size_t>(row) * width * 3,
                   static_cast<size_t>(width) * 3);
    }
    std::string header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
    std::string png("\x89PNG\r\n\x1a\n", 8);
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", Stored(raw));
    Chunk(png, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}
