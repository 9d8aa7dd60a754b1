/*
 * Makes the window's controls with their common look set in one place. A new widget joins the FLTK
 * group open at that moment, which then owns it, and Frame opens a group of its own for the
 * widgets that follow. The widget is returned, so a caller can still change its look.
 */
#include "ui/WidgetMaker.h"

#include <FL/Enumerations.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

namespace WidgetMaker {

Fl_Group* Frame(int x, int y, int w, int h, const char* title) {
    auto* group = new Fl_Group(x, y, w, h, title);
    group->box(FL_ENGRAVED_FRAME);
    group->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
    group->labelsize(12);
    return group;
}

Fl_Value_Slider* Slider(int x, int y, int w, const char* label, double minimum, double maximum, double step,
                        double value) {
    auto* slider = new Fl_Value_Slider(x, y, w, 20, label);
    slider->type(FL_HOR_NICE_SLIDER);
    slider->selection_color(FL_GREEN);
    slider->textsize(14);
    slider->labelsize(12);
    // The label lies outside the slider, so the caller must leave room above y.
    slider->align(FL_ALIGN_TOP_LEFT);
    slider->bounds(minimum, maximum);
    // With a step of 0 FLTK does not round the values.
    slider->step(step);
    // FLTK stores this value without clamping it, so it should lie within the bounds.
    slider->value(value);
    return slider;
}

Fl_Light_Button* Toggle(int x, int y, int w, int h, const char* label, bool on) {
    auto* toggle = new Fl_Light_Button(x, y, w, h, label);
    toggle->selection_color(FL_GREEN);
    toggle->labelsize(12);
    toggle->value(on ? 1 : 0);
    return toggle;
}

Fl_Value_Input* ValueInput(int x, int y, int w, int h, const char* label, double minimum, double maximum,
                           double step, double value) {
    auto* input = new Fl_Value_Input(x, y, w, h, label);
    input->labelsize(12);
    input->bounds(minimum, maximum);
    input->step(step);
    input->value(value);
    return input;
}

Fl_Button* Button(int x, int y, int w, int h, const char* label) {
    auto* button = new Fl_Button(x, y, w, h, label);
    button->labelsize(12);
    return button;
}

}  // namespace WidgetMaker
