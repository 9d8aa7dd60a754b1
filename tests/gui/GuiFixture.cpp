/*
 * Switches the process between working folders, finds the window's controls by command, and swaps
 * the program's file chooser for one that answers a preset path.
 */
#include "GuiFixture.h"

#include <unistd.h>

#include <climits>

std::string GuiFixture::CurrentFolder() {
    char path[PATH_MAX];
    return ::getcwd(path, sizeof path) ? path : ".";
}

void GuiFixture::Chdir(const std::string& folder) { ASSERT_EQ(::chdir(folder.c_str()), 0) << folder; }

Fl_Widget* GuiFixture::ControlFor(Command command) const {
    for (const MainWindow::CommandControl& control : window->commandControls)
        if (control.command == command) return control.widget;
    return nullptr;
}

namespace {

// The replacement function is handed no chooser object, so it reaches the live one here; one
// StubbedChooser may live at a time.
StubbedChooser* currentChooser = nullptr;

std::string AnswerOfCurrentChooser(const char*, const char*, bool, const char*) { return currentChooser->path; }

}  // namespace

StubbedChooser::StubbedChooser() : previous_(Callbacks::ChooseFile) {
    currentChooser = this;
    Callbacks::ChooseFile = AnswerOfCurrentChooser;
}

StubbedChooser::~StubbedChooser() {
    Callbacks::ChooseFile = previous_;
    currentChooser = nullptr;
}
