#pragma once

#include <string>

// The G-code text document: what the user edits, saves and prints.  The
// window keeps it in the "Result" editor; headless front ends in a string.
class GCodeText {
public:
    virtual ~GCodeText() = default;
    virtual void Clear() = 0;
    virtual void Append(const std::string& text) = 0;
    virtual std::string Text() const = 0;
};

class StringGCodeText : public GCodeText {
public:
    void Clear() override { text_.clear(); }
    void Append(const std::string& text) override { text_ += text; }
    std::string Text() const override { return text_; }

private:
    std::string text_;
};
