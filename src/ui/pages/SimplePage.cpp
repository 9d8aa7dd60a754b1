/*
 * Builds the Simple page, which leads through a print in order: connect, load a model and convert
 * it or load G-code, then print. The connect button, port and serial speed repeat controls of
 * other pages under the same command and keys, but have fields of their own, as an FLTK widget has
 * only one parent. Each frame is closed before the next begins.
 */
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Value_Input.H>

#include "ui/EstimateOutput.h"
#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;

void MainWindow::BuildSimplePage() {
    Fl_Group* page = Page("Simple");

    Frame(725, 40, 540, 100, "Printer");
    SimpleConnectButton = AsCommand(Toggle(735, 60, 150, 25, "Connect to printer", false), Command::Connect);
    Explanation(890, 60, "First lets connect to the printer");
    // Needs the namespace, as the member PortChoice hides the function.
    SimplePortChoice = AsSettingControl(PageLayout::PortChoice(770, 95, 215, 25), "m_sPortName");
    SimplePortChoice->when(FL_WHEN_CHANGED);
    SimpleSerialSpeed = SettingInput(1040, 97, 205, 24, "m_iSerialSpeed");
    SimpleConnectionStatus = new Fl_Box(735, 121, 520, 17);
    // The flat box paints its background, which wipes the old text when the label changes;
    // FL_ALIGN_CLIP cuts a long message off at the edge.
    SimpleConnectionStatus->box(FL_FLAT_BOX);
    SimpleConnectionStatus->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    SimpleConnectionStatus->labelsize(12);
    Fl_Group::current()->end();

    Frame(725, 150, 540, 170, "Model");
    AsCommand(Button(735, 170, 150, 25, "Load STL"), Command::LoadStlIntoNewProject);
    Explanation(890, 170, "Then you want to load an STL model");
    AsCommand(Button(735, 205, 150, 25, "Convert to GCode"), Command::Convert);
    Explanation(890, 205, "And convert it into GCODE");
    auto* separator = new Fl_Box(735, 235, 520, 15,
                                 "-----------------------------------------------------------------------------------------------------");
    separator->labelsize(12);
    AsCommand(Button(735, 260, 150, 25, "Load GCode"), Command::LoadGCode);
    Explanation(890, 260, "Or just load previously generated GCODE directly");
    SimpleEstimateOutput = EstimateOutput(735, 288, 520, 30);
    Fl_Group::current()->end();

    Frame(725, 330, 540, 60, "Print");
    AsCommand(Button(735, 350, 150, 25, "Print"), Command::PrintFromSimple);
    Explanation(890, 350, "Make a print");
    Fl_Group::current()->end();

    Frame(725, 400, 540, 60, "Calibrate");
    // Has no command attached, and the dark grey label marks it as out of use.
    Fl_Button* calibrate = Button(735, 420, 150, 25, "Calibration Print");
    calibrate->labelcolor(FL_DARK3);
    Explanation(890, 420, "Makes a test print with various settings. (Disabled)");
    Fl_Group::current()->end();

    page->end();
}
