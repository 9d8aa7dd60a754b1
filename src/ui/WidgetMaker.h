#pragma once

class Fl_Group;
class Fl_Light_Button;
class Fl_Value_Input;
class Fl_Value_Slider;
class Fl_Button;

// The window's recurring kinds of control, made the one way the window uses
// them.  Labels must outlive the widgets (string literals do).
namespace WidgetMaker {

// An engraved frame whose label is the group title; the caller ends it.
Fl_Group* Frame(int x, int y, int w, int h, const char* title);
// A horizontal "nice" value slider, green, its label above its left end.
Fl_Value_Slider* Slider(int x, int y, int w, const char* label, double minimum, double maximum, double step,
                        double value);
// A light button with a green light.
Fl_Light_Button* Toggle(int x, int y, int w, int h, const char* label, bool on);
// A value input with its label to the left.
Fl_Value_Input* ValueInput(int x, int y, int w, int h, const char* label, double minimum, double maximum,
                           double step, double value);
Fl_Button* Button(int x, int y, int w, int h, const char* label);

}  // namespace WidgetMaker
