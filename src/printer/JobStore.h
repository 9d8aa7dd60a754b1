#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of a print job kept in one buffer with the end of each line,
// so that a job of millions of lines costs its text and eight bytes a line,
// not a string object per line.
class JobStore {
public:
    JobStore() = default;
    explicit JobStore(const std::vector<std::string>& lines);

    void Add(std::string_view line);
    void Clear();

    std::size_t Size() const { return ends_.size(); }
    bool Empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const;
    std::vector<std::string> Copy() const;

private:
    std::string text_;
    std::vector<std::uint64_t> ends_;
};
