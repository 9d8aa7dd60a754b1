/*
 * Makes the widgets that several pages share, with one label size. FLTK puts a new widget into the
 * group that is open at the time, so Page leaves its group open for the controls that follow it.
 */
#include "ui/PageLayout.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Text_Editor.H>

#include <string>

namespace PageLayout {

Fl_Group* Page(const char* title) {
    auto* page = new Fl_Group(PageX, PageY, PageW, PageH, title);
    page->labelsize(12);
    return page;
}

Fl_Input_Choice* PortChoice(int x, int y, int w, int h) {
    auto* choice = new Fl_Input_Choice(x, y, w, h);
    choice->labelsize(12);
    static const char* const names[] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9"};
    for (const char* name : names) choice->menubutton()->add(name, 0, nullptr, nullptr, FL_MENU_RADIO);
    return choice;
}

Fl_Text_Editor* TextEditor(int x, int y, int w, int h, const char* label) {
    auto* editor = new Fl_Text_Editor(x, y, w, h, label);
    // An FLTK editor starts without a buffer and does not delete the one it is given.
    editor->buffer(new Fl_Text_Buffer());
    editor->labelsize(12);
    editor->textfont(FL_COURIER);
    editor->textsize(12);
    return editor;
}

void Explanation(int x, int y, const char* text) {
    // The text is the label of a small boxless display, drawn outside it to the right. FLTK keeps
    // only the pointer, so the text must outlive the widget.
    auto* display = new Fl_Text_Display(x, y, 15, 25, text);
    display->box(FL_NO_BOX);
    display->align(FL_ALIGN_RIGHT);
    display->labelsize(12);
}

}  // namespace PageLayout
