#include "app/ports/WindowProgress.h"

#include <FL/Fl.H>
#include <FL/Fl_Progress.H>

void WindowProgress::SetMaximum(double maximum) { bar_->maximum(static_cast<float>(maximum)); }

void WindowProgress::SetValue(double value) {
    bar_->value(static_cast<float>(value));
    bar_->redraw();
}

void WindowProgress::SetLabel(const std::string& label) {
    label_ = label;
    bar_->label(label_.c_str());
}

void WindowProgress::LetEventsRun() { Fl::check(); }
