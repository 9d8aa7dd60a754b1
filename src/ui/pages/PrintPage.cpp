/*
 * Builds the Print page: connection and job buttons, fan, feedback toggles and a G-code line above
 * a nested set of tabs. Widgets join whichever FLTK group is current, so each frame is closed
 * before the next opens. For the same reason the log pages and the inner Build calls have to run
 * between the creation of the inner tabs and their end().
 */
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Slider.H>

#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;

namespace {

// The area of one inner page. BuildInteractiveControlPage() and BuildTemperaturePage() spell out
// the same four numbers, so a change here must be made there as well.
constexpr int InnerX = 715, InnerY = 250, InnerW = 550, InnerH = 580;

Fl_Multi_Browser* LogPage(const char* title) {
    auto* page = new Fl_Group(InnerX, InnerY, InnerW, InnerH, title);
    page->labelsize(12);
    auto* log = new Fl_Multi_Browser(InnerX + 5, InnerY + 5, 540, 570);
    log->color(FL_WHITE);
    log->box(FL_NO_BOX);
    log->textsize(12);
    page->end();
    return log;
}

}  // namespace

void MainWindow::BuildPrintPage() {
    PrintTab = Page("Print");

    Frame(725, 35, 540, 60, "Print");
    ConnectButton = AsCommand(Toggle(735, 55, 150, 25, "Connect to printer", false), Command::Connect);
    AsCommand(Toggle(890, 55, 90, 25, "Power on", false), Command::Power);
    PrintButton = AsCommand(Toggle(985, 55, 90, 25, "Print", false), Command::PrintOrRestart);
    PauseButton = AsCommand(Toggle(1080, 55, 90, 25, "Pause", false), Command::PauseOrContinue);
    PauseButton->deactivate();
    KickButton = AsCommand(Button(1175, 55, 80, 25, "Kick"), Command::Kick);
    PrintJobOutput = new Fl_Output(775, 37, 485, 16);
    PrintJobOutput->box(FL_FLAT_BOX);
    PrintJobOutput->color(FL_BACKGROUND_COLOR);
    PrintJobOutput->textsize(12);
    PrintJobOutput->visible_focus(0);
    Fl_Group::current()->end();

    Frame(725, 105, 540, 50, "Fan");
    FanOnButton = AsCommand(Toggle(735, 125, 100, 25, "Fan on", false), Command::FanOn);
    FanVoltageSlider = AsCommand(Slider(880, 125, 375, "Voltage", 0, 12, 0, 5), Command::FanVoltage);
    FanVoltageSlider->align(FL_ALIGN_LEFT);
    Fl_Group::current()->end();

    Frame(725, 160, 540, 35, "Feedback");
    // The three toggles share one command; the number in the data, 4, 2 or 1, tells them apart.
    AsCommand(Toggle(800, 167, 100, 22, "Errors", true), Command::Feedback, reinterpret_cast<void*>(4L));
    AsCommand(Toggle(905, 167, 100, 22, "Info", true), Command::Feedback, reinterpret_cast<void*>(2L));
    AsCommand(Toggle(1010, 167, 100, 22, "Echo", true), Command::Feedback, reinterpret_cast<void*>(1L));
    Fl_Group::current()->end();

    GCodeLineInput = AsCommand(new Fl_Input(775, 200, 375, 25, "GCode"), Command::SendLine);
    GCodeLineInput->labelsize(12);
    // With FL_WHEN_NOT_CHANGED, Enter sends the line even if its text has not been edited, so a
    // command can be repeated.
    GCodeLineInput->when(FL_WHEN_ENTER_KEY | FL_WHEN_NOT_CHANGED);
    auto* send = AsCommand(new Fl_Return_Button(1155, 200, 100, 25, "Send"), Command::SendLine);
    send->labelsize(12);

    // The tabs start 20 pixels above their pages; FLTK uses that gap for the row of tab labels.
    auto* inner = new Fl_Tabs(InnerX, InnerY - 20, InnerW, InnerH + 20);
    inner->labelsize(12);
    CommunicationLog = LogPage("Communation Log");
    ErrorLog = LogPage("Errors / warnings");
    EchoLog = LogPage("Echo");
    BuildInteractiveControlPage();
    // Index 3 because the three log pages hold 0 to 2; a tab added ahead of this one would shift
    // it.
    Fl_Group* interactive = inner->child(3)->as_group();
    BuildCustomButtonsPage();
    BuildTemperaturePage();
    inner->end();
    // Six tabs fit the row only a size below the pages' own labels.
    for (int i = 0; i < inner->children(); ++i) inner->child(i)->labelsize(11);
    inner->value(interactive);

    PrintTab->end();
}
