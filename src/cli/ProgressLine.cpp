#include "cli/ProgressLine.h"

#include <cstdio>

void ProgressLine::Show(const std::string& text) {
    if (!shown_) return;
    // A shorter text leaves the end of the longer one before it: blanked.
    std::string padding(text.size() < width_ ? width_ - text.size() : 0, ' ');
    std::fprintf(stderr, "\r%s%s", text.c_str(), padding.c_str());
    std::fflush(stderr);
    if (text.size() > width_) width_ = text.size();
}

void ProgressLine::End() {
    if (width_ == 0) return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    width_ = 0;
}
