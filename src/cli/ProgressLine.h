#pragma once

#include <cstddef>
#include <string>

// One line on standard error, written over ("\r") as the work goes on.
// When it is not shown (standard error is no terminal) nothing is written.
class ProgressLine {
public:
    explicit ProgressLine(bool shown) : shown_(shown) {}
    ~ProgressLine() { End(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool Shown() const { return shown_; }
    // Writes text over what the line showed before.
    void Show(const std::string& text);
    // Ends the line where it stands, so that what follows starts on a line
    // of its own; the next Show starts a new one.
    void End();

private:
    bool shown_;
    std::size_t width_ = 0;  // of what the line shows; 0 before anything
};
