#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <cstdio>

#include "app/AppWindow.h"
#include "app/ModelViewController.h"
#include "app/StartUp.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv) {
    Fl::lock();
    // Without a display there is no window to show: say so rather than
    // crash in the toolkit.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "vexilo: cannot open a display; use vexilo-cli to work without a window\n");
        return 1;
    }
    fl_open_display(display);
    MainWindow* window = MakeMainWindow().release();
    ModelViewController* controller = &WindowController(*window);
    Fl::visual(FL_DOUBLE | FL_INDEX);
    controller->Link(window);
    for (int i = 1; i < argc; ++i) controller->ReadStl(argv[i]);
    ShowWindow(*window);
    return Fl::run();
}
