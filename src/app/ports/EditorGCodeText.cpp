/*
 * Keeps the G-code in an FLTK text buffer, read whole or in byte ranges. The buffer hands out
 * allocated copies, which are freed here.
 */
#include "app/ports/EditorGCodeText.h"

#include <FL/Fl_Text_Buffer.H>

#include <algorithm>
#include <cstdlib>
#include <cstring>

void EditorGCodeText::Clear() { buffer_->text(""); }

void EditorGCodeText::Append(const std::string& text) { buffer_->append(text.c_str()); }

std::string EditorGCodeText::Text() const {
    char* text = buffer_->text();
    std::string copy = text ? text : "";
    std::free(text);
    return copy;
}

std::size_t EditorGCodeText::Size() const { return static_cast<std::size_t>(buffer_->length()); }

std::size_t EditorGCodeText::Read(std::size_t offset, char* buffer, std::size_t size) const {
    std::size_t length = Size();
    if (offset >= length) return 0;
    // Clips the read to the text's end: with 100 bytes, offset 90 and size 50 copy 10. No
    // terminating null is added.
    size = std::min(size, length - offset);
    char* range = buffer_->text_range(static_cast<int>(offset), static_cast<int>(offset + size));
    if (!range) return 0;
    std::memcpy(buffer, range, size);
    std::free(range);
    return size;
}
