/*
 * Gathers text pieces into blocks for a descriptor while feeding each piece to the estimate.
 * Finish must follow the last Take, or the final partial block stays unwritten.
 */
#include "cli/TextToDescriptor.h"

#include <cerrno>

#include "files/AtomicFile.h"

namespace {

constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

TextToDescriptor::TextToDescriptor(int descriptor, const EstimateOptions& options)
    : descriptor_(descriptor), estimate_(options) {
    // The spare quarter leaves room for the piece that takes the text past a block.
    held_.reserve(kBlock + kBlock / 4);
}

void TextToDescriptor::Take(const std::string& piece) {
    estimate_.Read(piece);
    // After a failed write the estimate still goes on, but no more text is kept.
    if (failed_) return;
    held_ += piece;
    if (held_.size() >= kBlock) Write();
}

bool TextToDescriptor::Finish() {
    if (!failed_) Write();
    if (failed_) errno = error_;
    return !failed_;
}

void TextToDescriptor::Write() {
    errno = 0;
    if (!WriteAllBytes(descriptor_, held_.data(), held_.size())) {
        failed_ = true;
        error_ = errno;
    }
    held_.clear();
}
