/*
 * Lets a callback reach the window, controller and settings from the widget that fired, and ask
 * for a file path.
 */
#include <FL/Fl_Button.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Window.H>

#include <filesystem>
#include <system_error>

#include "app/AppWindow.h"
#include "app/ModelViewController.h"
#include "app/callbacks/Callbacks.h"
#include "ui/MainWindow.h"

namespace Callbacks {

MainWindow& WindowOf(Fl_Widget* widget) {
    // The cast is unchecked: the top window's user data must be the MainWindow, or the result is
    // not usable.
    Fl_Widget* top = widget;
    while (top->parent()) top = top->parent();
    return *static_cast<MainWindow*>(top->user_data());
}

ModelViewController& ControllerOf(Fl_Widget* widget) { return WindowController(WindowOf(widget)); }

ProcessController& SettingsOf(Fl_Widget* widget) { return ControllerOf(widget).process; }

void RedrawView(Fl_Widget* widget) { ControllerOf(widget).RedrawView(); }

int ButtonValue(Fl_Widget* widget) { return static_cast<Fl_Button*>(widget)->value(); }

namespace {

// FLTK's file chooser, shown until the user decides.
std::string ToolkitChooser(const char* folder, const char* pattern, bool newFile, const char* title) {
    Fl_File_Chooser chooser(folder, pattern, newFile ? Fl_File_Chooser::CREATE : Fl_File_Chooser::SINGLE, title);
    chooser.show();
    while (chooser.shown()) Fl::wait();
    // A cancelled dialog has a count of 0 and gives an empty path, which callers take as "do
    // nothing". FLTK numbers the chosen files from 1.
    const char* chosen = chooser.count() > 0 ? chooser.value(1) : nullptr;
    return chosen ? chosen : "";
}

}  // namespace

// A plain variable, so another chooser can be put in its place without touching the callers.
FileChooser ChooseFile = ToolkitChooser;

std::string ChooseFileFrom(const char* folder, const char* pattern, bool newFile, const char* title) {
    std::error_code error;
    std::string start = folder;
    // With the error code, a folder that cannot be looked up counts as missing instead of
    // throwing.
    if (!std::filesystem::is_directory(start, error)) start = std::filesystem::current_path(error).string();
    return ChooseFile(start.c_str(), pattern, newFile, title);
}

}  // namespace Callbacks
