/*
 * Sends pointer and key events to the X server through FLTK's display connection, which Available
 * opens and the other functions expect to be open. Clicks are translated from window to screen
 * coordinates, and characters or key names to the keyboard's key codes. The requests are flushed
 * without waiting for their effect, so a caller has to run FLTK's event loop before a widget can
 * react.
 */
#include "XTestInput.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace XTestInput {

namespace {

// Where a point of the widget's top window is on the screen.
void ScreenPoint(Fl_Widget* widget, int inWindowX, int inWindowY, int& x, int& y) {
    Fl_Window* window = widget->top_window();
    Window child;
    XTranslateCoordinates(fl_display, fl_xid(window), RootWindow(fl_display, fl_screen), inWindowX, inWindowY, &x, &y,
                          &child);
}

}  // namespace

bool Available() {
    fl_open_display();
    int event, error, major, minor;
    return XTestQueryExtension(fl_display, &event, &error, &major, &minor) != 0;
}

void Click(Fl_Widget* widget) { ClickAt(widget, widget->x() + widget->w() / 2, widget->y() + widget->h() / 2); }

void ClickAt(Fl_Widget* widget, int inWindowX, int inWindowY) {
    int x = 0, y = 0;
    ScreenPoint(widget, inWindowX, inWindowY, x, y);
    // The pointer moves first because a button event happens wherever the pointer is.
    XTestFakeMotionEvent(fl_display, fl_screen, x, y, CurrentTime);
    XTestFakeButtonEvent(fl_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(fl_display, 1, False, CurrentTime);
    XFlush(fl_display);
}

void Key(const std::string& keysymName) {
    KeyCode code = XKeysymToKeycode(fl_display, XStringToKeysym(keysymName.c_str()));
    XTestFakeKeyEvent(fl_display, code, True, CurrentTime);
    XTestFakeKeyEvent(fl_display, code, False, CurrentTime);
    XFlush(fl_display);
}

void Type(const std::string& text) {
    KeyCode shift = XKeysymToKeycode(fl_display, XK_Shift_L);
    for (unsigned char character : text) {
        KeySym symbol = character;  // the key symbols of printable ASCII are its codes
        KeyCode code = XKeysymToKeycode(fl_display, symbol);
        // Level 0 is what the key gives without Shift: for 'A' that is 'a', which differs, so
        // Shift is held around this one key.
        bool shifted = XkbKeycodeToKeysym(fl_display, code, 0, 0) != symbol;
        if (shifted) XTestFakeKeyEvent(fl_display, shift, True, CurrentTime);
        XTestFakeKeyEvent(fl_display, code, True, CurrentTime);
        XTestFakeKeyEvent(fl_display, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(fl_display, shift, False, CurrentTime);
    }
    XFlush(fl_display);
}

}  // namespace XTestInput
