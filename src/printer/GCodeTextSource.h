#pragma once

#include "ports/GCodeText.h"
#include "printer/JobSource.h"

// The G-code text document as a job's source, read in pieces.
class GCodeTextSource : public JobSource {
public:
    explicit GCodeTextSource(const GCodeText& text) : text_(text) {}
    std::uint64_t Size() const override { return text_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const override {
        if (offset >= text_.Size()) return 0;
        return text_.Read(static_cast<std::size_t>(offset), buffer, size);
    }

private:
    const GCodeText& text_;
};
