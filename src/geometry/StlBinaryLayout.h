#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// How a binary STL file's size agrees with the facet count it announces:
// an 84-byte preamble (80-byte header, 32-bit count), 50 bytes per facet,
// then nothing but zero bytes (the padding some programs add).
class StlBinaryLayout {
public:
    static const uint64_t kPreambleSize = 84;
    static const uint64_t kRecordSize = 50;

    // Reads the count and looks at the bytes past the announced records;
    // the file's position is left anywhere.
    StlBinaryLayout(std::FILE* file, uint64_t size);

    bool Fits() const { return fits_; }
    uint32_t announced() const { return announced_; }
    // Why the layout does not fit, for the user.
    std::string Mismatch() const;

private:
    bool OnlyZerosFrom(std::FILE* file, uint64_t offset) const;

    uint64_t size_;
    uint32_t announced_ = 0;
    bool fits_ = false;
};
