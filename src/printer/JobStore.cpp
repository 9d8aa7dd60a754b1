#include "printer/JobStore.h"

JobStore::JobStore(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Add(line);
}

void JobStore::Add(std::string_view line) {
    text_.append(line);
    ends_.push_back(text_.size());
}

void JobStore::Clear() {
    std::string().swap(text_);
    std::vector<std::uint64_t>().swap(ends_);
}

std::string_view JobStore::operator[](std::size_t i) const {
    std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
}

std::vector<std::string> JobStore::Copy() const {
    std::vector<std::string> lines;
    lines.reserve(Size());
    for (std::size_t i = 0; i < Size(); ++i) lines.emplace_back((*this)[i]);
    return lines;
}
