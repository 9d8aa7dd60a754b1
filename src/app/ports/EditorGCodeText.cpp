#include "app/ports/EditorGCodeText.h"

#include <FL/Fl_Text_Buffer.H>

#include <cstdlib>

void EditorGCodeText::Clear() { buffer_->text(""); }

void EditorGCodeText::Append(const std::string& text) { buffer_->append(text.c_str()); }

std::string EditorGCodeText::Text() const {
    char* text = buffer_->text();
    std::string copy = text ? text : "";
    std::free(text);
    return copy;
}
