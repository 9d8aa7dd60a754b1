/*
 * Puts the GCodeText interface over an FLTK text buffer, so code that writes or reads G-code needs
 * no widget type.
 */
#pragma once

#include <string>

#include "ports/GCodeText.h"

class Fl_Text_Buffer;

// The G-code text held by the "Result" editor's buffer.
class EditorGCodeText : public GCodeText {
public:
    explicit EditorGCodeText(Fl_Text_Buffer* buffer) : buffer_(buffer) {}
    void Clear() override;
    void Append(const std::string& text) override;
    std::string Text() const override;
    std::size_t Size() const override;
    std::size_t Read(std::size_t offset, char* buffer, std::size_t size) const override;

private:
    // Borrowed: the class declares no destructor, so the buffer must outlive it.
    Fl_Text_Buffer* buffer_;
};
