#pragma once

#include <string>

class Fl_Widget;

// Input through the X server as a user's mouse and keyboard give it (the
// XTest extension): the server moves its pointer and delivers the events to
// the window under it, or to the window that holds the grab, as it would a
// real click or key.  The window must be shown.
namespace XTestInput {

// Whether the X server has the XTest extension.
bool Available();
// Moves the pointer to the middle of the widget and clicks button 1.
void Click(Fl_Widget* widget);
// Clicks button 1 at a point of the widget's top window (window pixels).
void ClickAt(Fl_Widget* widget, int x, int y);
// Presses and releases the key of an X key symbol name ("Down", "Return").
void Key(const std::string& keysymName);
// Types printable ASCII text key by key, with Shift where the keyboard
// needs it for a character.
void Type(const std::string& text);

}  // namespace XTestInput
