#include "cli/TerminalProgress.h"

#include <cstdio>

void TerminalProgress::LetEventsRun() {
    ++layers_;
    if (!shown_) return;
    double percent = maximum_ > 0 ? 100.0 * value_ / maximum_ : 0;
    if (percent > 100) percent = 100;
    std::fprintf(stderr, "\r%s: layer %d, %.0f %%", label_.c_str(), layers_, percent);
    std::fflush(stderr);
}

void TerminalProgress::Finish() {
    if (!shown_ || layers_ == 0) return;
    std::fprintf(stderr, "\r%s: %d layers\n", label_.c_str(), layers_);
    std::fflush(stderr);
}
