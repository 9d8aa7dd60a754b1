/*
 * Decides whether a file's size agrees with the facet count stored in it. The constructor does all
 * the reading and keeps the verdict, so Fits and Mismatch work from stored values and need no open
 * file.
 */
#include "geometry/StlBinaryLayout.h"

namespace {

const long kCountOffset = 80;

std::string Counted(uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
std::string Facets(uint64_t count) { return Counted(count, "facet", "facets"); }
std::string Bytes(uint64_t count) { return Counted(count, "byte", "bytes"); }

}  // namespace

StlBinaryLayout::StlBinaryLayout(std::FILE* file, uint64_t size) : size_(size) {
    if (size < kPreambleSize || std::fseek(file, kCountOffset, SEEK_SET) != 0) return;
    unsigned char count[4];
    if (std::fread(count, 1, 4, file) != 4) return;
    announced_ = static_cast<uint32_t>(count[0]) | static_cast<uint32_t>(count[1]) << 8 |
                 static_cast<uint32_t>(count[2]) << 16 | static_cast<uint32_t>(count[3]) << 24;
    // The 64-bit record size keeps the product from wrapping even at the largest 32-bit count. 12
    // facets need 84 + 50 * 12 = 684 bytes.
    uint64_t needed = kPreambleSize + kRecordSize * announced_;
    fits_ = size == needed || (size > needed && OnlyZerosFrom(file, needed));
}

bool StlBinaryLayout::OnlyZerosFrom(std::FILE* file, uint64_t offset) const {
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    unsigned char chunk[1 << 14];
    // The offset must not exceed the size, or this unsigned difference would wrap; the constructor
    // calls only when size > needed.
    uint64_t left = size_ - offset;
    while (left > 0) {
        size_t wanted = left < sizeof chunk ? static_cast<size_t>(left) : sizeof chunk;
        size_t got = std::fread(chunk, 1, wanted, file);
        for (size_t i = 0; i < got; ++i)
            if (chunk[i] != 0) return false;
        if (got < wanted) return false;
        left -= got;
    }
    return true;
}

std::string StlBinaryLayout::Mismatch() const {
    if (fits_) return "";
    if (size_ == 0) return "the file is empty";
    if (size_ < kPreambleSize)
        return "the file has " + Bytes(size_) + ", fewer than the " + Bytes(kPreambleSize) +
               " of a binary STL header and facet count";
    // Sizes below the preamble have returned already, so this cannot wrap. A file of 1000 bytes
    // has room for 916 / 50 = 18 facets, the unfinished record not counted.
    uint64_t held = (size_ - kPreambleSize) / kRecordSize;
    uint64_t needed = kPreambleSize + kRecordSize * announced_;
    return "the binary STL header announces " + Facets(announced_) + ", which take " + Bytes(needed) +
           ", but the file has " + Bytes(size_) + ", room for " + Facets(held) +
           (size_ > needed ? " (the bytes past the announced facets are not zero padding)" : "");
}
