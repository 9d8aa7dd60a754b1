#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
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
    // The text's length, and up to size of its bytes from offset into
    // buffer (how many): a print reads a long text in pieces, not whole.
    virtual std::size_t Size() const = 0;
    virtual std::size_t Read(std::size_t offset, char* buffer, std::size_t size) const = 0;
};

class StringGCodeText : public GCodeText {
public:
    void Clear() override { text_.clear(); }
    void Append(const std::string& text) override { text_ += text; }
    std::string Text() const override { return text_; }
    std::size_t Size() const override { return text_.size(); }
    std::size_t Read(std::size_t offset, char* buffer, std::size_t size) const override {
        if (offset >= text_.size()) return 0;
        size = std::min(size, text_.size() - offset);
        std::memcpy(buffer, text_.data() + offset, size);
        return size;
    }
    // For headless front ends that hold large texts: no copies.
    const std::string& Held() const { return text_; }
    void Take(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};
