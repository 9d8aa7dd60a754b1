#pragma once

#include <cstddef>
#include <string>

#include "cli/ProgressLine.h"
#include "ports/Progress.h"

// Counts the layers of a conversion and, when shown, keeps one progress line
// up to date on standard error: the layer of how many and the share done.
class TerminalProgress : public Progress {
public:
    explicit TerminalProgress(bool shown) : line_(shown) {}

    void SetMaximum(double) override {}
    void SetValue(double) override {}
    void SetLabel(const std::string& label) override { label_ = label; }
    void SetStepCount(std::size_t steps) override { steps_ = steps; }
    void LetEventsRun() override;

    // Ends the progress line.
    void Finish() { line_.End(); }
    int Layers() const { return layers_; }

private:
    ProgressLine line_;
    std::string label_;
    std::size_t steps_ = 0;
    int layers_ = 0;
};
