/*
 * Serves pieces of in-memory text through one bounded copy shared by both sources.
 */
#include "printer/JobSource.h"

#include <algorithm>
#include <cstring>

namespace {

std::size_t CopyOut(const std::string& text, std::uint64_t offset, char* buffer, std::size_t size) {
    // Tested first because the unsigned subtraction below would wrap. With 10 bytes of text,
    // offset 8 and size 4 give 2 bytes.
    if (offset >= text.size()) return 0;
    std::size_t count = std::min<std::uint64_t>(size, text.size() - offset);
    std::memcpy(buffer, text.data() + offset, count);
    return count;
}

}  // namespace

std::size_t TextJobSource::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const {
    return CopyOut(text_, offset, buffer, size);
}

std::size_t TextViewJobSource::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const {
    return CopyOut(text_, offset, buffer, size);
}
