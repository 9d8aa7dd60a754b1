/*
 * Carries plain values to and from the widgets of MainWindow. The two toggle setters take GuiLock
 * and share one helper that applies a whole ToggleState. Custom buttons and port items are
 * numbered from 1 by the caller and from 0 in the widgets, and numbers out of range are ignored.
 */
#include "app/ports/WindowPrintButtons.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdlib>

#include "app/ports/GuiLock.h"
#include "ui/MainWindow.h"

namespace {

void ShowToggle(Fl_Light_Button* button, const ToggleState& state) {
    // The button keeps its own copy of the label, so the state may go away after the call.
    button->copy_label(state.label.c_str());
    button->value(state.pressed);
    if (state.active)
        button->activate();
    else
        button->deactivate();
    button->redraw();
}

}  // namespace

void WindowPrintButtons::SetPrintButton(const ToggleState& state) {
    GuiLock lock;
    ShowToggle(window_.PrintButton, state);
}

void WindowPrintButtons::SetPauseButton(const ToggleState& state) {
    GuiLock lock;
    ShowToggle(window_.PauseButton, state);
}

std::string WindowPrintButtons::ButtonEditorText() {
    // The buffer returns a malloc'ed copy that the caller owns, so it is copied into a string and
    // then released with free.
    char* text = window_.CustomButtonGCodeEditor->buffer()->text();
    std::string copy = text ? text : "";
    std::free(text);
    return copy;
}

void WindowPrintButtons::SetButtonEditorText(const std::string& text) {
    window_.CustomButtonGCodeEditor->buffer()->text(text.c_str());
}

std::string WindowPrintButtons::ButtonLabelText() { return window_.CustomButtonLabelInput->value(); }

void WindowPrintButtons::SetButtonLabelText(const std::string& text) {
    window_.CustomButtonLabelInput->value(text.c_str());
}

int WindowPrintButtons::ButtonToEdit() { return static_cast<int>(window_.CustomButtonSelector->value()); }

void WindowPrintButtons::SetCustomButtonLabel(int number, const std::string& label) {
    if (number < 1 || number > MainWindow::CustomButtonCount) return;
    window_.CustomButtons[number - 1]->copy_label(label.c_str());
    window_.CustomButtons[number - 1]->redraw();
}

void WindowPrintButtons::SetPortItemActive(int number, bool active) {
    for (Fl_Input_Choice* choice : {window_.SimplePortChoice, window_.PortChoice}) {
        Fl_Menu_Button* menu = choice->menubutton();
        int index = number - 1;
        // The menu's size counts its closing entry: three items give size 4, so number 3 (index 2)
        // is accepted and number 4 is skipped.
        if (index < 0 || index >= menu->size() - 1) continue;
        // Only the inactive bit changes; the item's other flags are kept.
        int mode = menu->mode(index);
        menu->mode(index, active ? mode & ~FL_MENU_INACTIVE : mode | FL_MENU_INACTIVE);
    }
}

void WindowPrintButtons::LetEventsRun() { Fl::check(); }
