/*
 * Brings the window up in order: the visual is chosen before the first show, as FLTK needs, the
 * model is read, the controls are filled, and load problems are told last.
 */
#include "app/StartUp.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include "app/AppWindow.h"
#include "app/ModelViewController.h"
#include "ui/MainWindow.h"

void ShowWindow(MainWindow& window) {
    Fl::visual(FL_DOUBLE | FL_INDEX);
    Fl::scheme("plastic");
    ModelViewController& controller = WindowController(window);
    controller.ReadStl(ModelViewController::FixedTestPath);
    static char programName[] = "GCodeView";
    static char* arguments[] = {programName, nullptr};
    window.window->show(1, arguments);
    controller.InitEditors();
    controller.SettingsToControls();
    controller.redraw();
    controller.redraw();
    controller.SayLoadProblems();
}
