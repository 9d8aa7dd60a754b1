#include "ui/MainWindow.h"

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Tabs.H>

MainWindow::MainWindow(const ViewMaker& makeView) {
    window = new Fl_Double_Window(1280, 835 + StatusLineHeight, "Vexilo by Tandrel");
    window->box(FL_UP_BOX);
    window->labelsize(12);
    window->user_data(this);

    View = makeView(10, 25, 700, 805, "An instace of ModelViewController");

    MainTabs = new Fl_Tabs(715, 5, 560, 825);
    MainTabs->labelsize(12);
    BuildSimplePage();
    BuildInputFilePage();
    BuildPrinterDefinitionPage();
    BuildInfillPage();
    BuildRaftPage();
    BuildGCodePage();
    BuildRenderingPage();
    BuildPrintPage();
    BuildLuaPage();
    MainTabs->end();
    MainTabs->value(MainTabs->child(0));

    ProgressBar = new Fl_Progress(75, 5, 635, 15, "Progress:");
    ProgressBar->align(FL_ALIGN_LEFT);
    ProgressBar->selection_color(FL_GREEN);
    ProgressBar->labelsize(12);

    // Along the bottom, under the view and the pages.
    StatusLine = new Fl_Output(5, 833, 1270, StatusLineHeight - 3);
    StatusLine->box(FL_THIN_DOWN_BOX);
    StatusLine->color(FL_BACKGROUND_COLOR);
    StatusLine->textsize(12);
    StatusLine->visible_focus(0);

    window->end();
}

// The window is never destroyed before the process ends in the program; tests
// that build several windows delete them here (groups delete their children).
MainWindow::~MainWindow() { delete window; }
