#pragma once

#include <string>

#include "ports/Progress.h"

class Fl_Progress;

// Gives the bar a new label, kept in `kept`.  The label stands outside the
// bar, where the bar's own redraw does not reach: the window repaints what
// lies behind the old text and the new.
void RelabelBar(Fl_Progress& bar, std::string& kept, const std::string& label);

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
