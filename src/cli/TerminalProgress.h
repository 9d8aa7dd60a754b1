#pragma once

#include <string>

#include "ports/Progress.h"

// Counts the layers of a conversion and, when shown, keeps one progress line
// up to date on standard error.
class TerminalProgress : public Progress {
public:
    explicit TerminalProgress(bool shown) : shown_(shown) {}

    void SetMaximum(double maximum) override { maximum_ = maximum; }
    void SetValue(double value) override { value_ = value; }
    void SetLabel(const std::string& label) override { label_ = label; }
    void LetEventsRun() override;

    // Ends the progress line.
    void Finish();
    int Layers() const { return layers_; }

private:
    bool shown_;
    double maximum_ = 0;
    double value_ = 0;
    std::string label_;
    int layers_ = 0;
};
