#pragma once

#include <string>
#include <utility>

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
    // For headless front ends that hold large texts: no copies.
    const std::string& Held() const { return text_; }
    void Take(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};
