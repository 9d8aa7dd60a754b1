#pragma once

class Fl_Group;
class Fl_Input_Choice;
class Fl_Text_Editor;

// Shared pieces of the window's pages.
namespace PageLayout {

// The client area of the main tab set, where every page lies.
constexpr int PageX = 715, PageY = 25, PageW = 560, PageH = 805;

// A page of the tab set; the caller ends it.
Fl_Group* Page(const char* title);
// An input field with a menu button of the radio items "COM1" to "COM9",
// unlabelled.
Fl_Input_Choice* PortChoice(int x, int y, int w, int h);
// A text editor with a buffer of its own.
Fl_Text_Editor* TextEditor(int x, int y, int w, int h, const char* label);
// The explanatory text beside a button of the "Simple" page.
void Explanation(int x, int y, const char* text);

}  // namespace PageLayout
