/*
 * Drives a progress bar and repaints the label beside it. SetLabel goes through RelabelBar, which
 * damages the label's area once measured with the old text and once with the new.
 */
#include "app/ports/WindowProgress.h"

#include <FL/Fl.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Window.H>

#include <algorithm>

namespace {

// The bar's row of the window left of the bar, where its label stands.
void DamageLabelArea(Fl_Progress& bar) {
    Fl_Window* window = bar.window();
    if (!window) return;
    int width = 0, height = 0;
    bar.measure_label(width, height);
    // A label taller than the bar sticks out above it: y 100, bar height 20 and label height 30
    // give top 95 and a damaged height of 31.
    int top = std::min(bar.y(), bar.y() + (bar.h() - height) / 2);
    window->damage(FL_DAMAGE_ALL, 0, top, bar.x(), std::max(bar.h(), height) + 1);
}

}  // namespace

void RelabelBar(Fl_Progress& bar, std::string& kept, const std::string& label) {
    DamageLabelArea(bar);
    // The bar stores only the pointer, so the text must live in kept.
    kept = label;
    bar.label(kept.c_str());
    DamageLabelArea(bar);
    bar.redraw();
}

void WindowProgress::SetMaximum(double maximum) { bar_->maximum(static_cast<float>(maximum)); }

void WindowProgress::SetValue(double value) {
    bar_->value(static_cast<float>(value));
    bar_->redraw();
}

void WindowProgress::SetLabel(const std::string& label) { RelabelBar(*bar_, label_, label); }

void WindowProgress::LetEventsRun() { Fl::check(); }
