#pragma once

#include <string>

#include "ports/Progress.h"

class Fl_Progress;

// The "Progress:" bar above the view.
class WindowProgress : public Progress {
public:
    explicit WindowProgress(Fl_Progress* bar) : bar_(bar) {}
    void SetMaximum(double maximum) override;
    void SetValue(double value) override;
    void SetLabel(const std::string& label) override;
    void LetEventsRun() override;

private:
    Fl_Progress* bar_;
    std::string label_;
};
