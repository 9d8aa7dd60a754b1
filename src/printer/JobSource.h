#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// Where the text of a print job is read from, in pieces: a file on disk, the
// G-code text of the window, or a text in memory.
class JobSource {
public:
    virtual ~JobSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Up to size bytes from offset into buffer; how many were read, 0 at the
    // end.  Throws JobReadError when the text cannot be read as it was.
    virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const = 0;
};

// A job's text that cannot be read any more as it was when the job started:
// its file changed, shrank or failed.  The message says so, naming the file.
class JobReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text in memory, held here; lines can be added while nothing reads it.
class TextJobSource : public JobSource {
public:
    TextJobSource() = default;
    explicit TextJobSource(std::string text) : text_(std::move(text)) {}
    std::uint64_t Size() const override { return text_.size(); }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const override;
    std::string& Text() { return text_; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A text held elsewhere, which must outlive this source.
class TextViewJobSource : public JobSource {
public:
    explicit TextViewJobSource(const std::string& text) : text_(text) {}
    std::uint64_t Size() const override { return text_.size(); }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const override;

private:
    const std::string& text_;
};
