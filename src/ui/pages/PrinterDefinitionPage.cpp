#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include "settings/Profiles.h"
#include "ui/Callbacks.h"
#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;
using namespace Callbacks;
using P = ProcessController;

namespace {

Fl_Light_Button* RadioToggle(int x, int y, int w, const char* label) {
    Fl_Light_Button* toggle = Toggle(x, y, w, 25, label, false);
    toggle->type(FL_RADIO_BUTTON);
    return toggle;
}

}  // namespace

void MainWindow::BuildPrinterDefinitionPage() {
    PrinterDefinitionTab = Page("Printer definition");

    Frame(725, 40, 265, 60, "Build volume (mm)");
    VolumeX = ValueInput(745, 65, 55, 24, "X", 0, 5000, 1, 200);
    VolumeY = ValueInput(825, 65, 55, 24, "Y", 0, 5000, 1, 200);
    VolumeZ = ValueInput(905, 65, 55, 24, "Z", 0, 5000, 1, 140);
    Fl_Group::current()->end();

    Frame(1000, 40, 265, 60, "Print margin  (mm)");
    MarginX = ValueInput(1020, 65, 55, 24, "X", 0, 100, 1, 10);
    MarginX->callback(Callbacks::PrintMargin, const_cast<char*>("X"));
    MarginY = ValueInput(1100, 65, 55, 24, "Y", 0, 100, 1, 10);
    MarginY->callback(Callbacks::PrintMargin, const_cast<char*>("Y"));
    MarginZ = ValueInput(1180, 65, 55, 24, "Z", -50, 100, 0.01, 0);
    MarginZ->callback(Callbacks::PrintMargin, const_cast<char*>("Z"));
    Fl_Group::current()->end();

    Frame(725, 110, 540, 200, "Extruder");
    UseIncrementalEcodeButton =
        Toggle(735, 130, 520, 25, "Use incremental ecode (for seperate extruder controller)", false);
    UseIncrementalEcodeButton->callback(WriteFlag<&P::UseIncrementalEcode, false>);
    Use3DGcodeButton = Toggle(735, 160, 520, 25, "Use 3D Gcode (for non-stepper extruders)", false);
    Use3DGcodeButton->callback(WriteFlag<&P::Use3DGcode, false>);
    ExtrudedMaterialWidthSlider = Slider(735, 205, 515, "Extruded material width", 0, 10, 0, 0.7);
    ExtrudedMaterialWidthSlider->callback(WriteFloat<&P::ExtrudedMaterialWidth, true>);
    ExtrusionFactorSlider = Slider(735, 245, 515, "Extrusion multiplier", 0, 2, 0, 1);
    ExtrusionFactorSlider->callback(WriteFloat<&P::extrusionFactor, false>);
    LayerThicknessSlider = Slider(735, 285, 515, "Layer Thickness", 0.1, 3, 0, 0.4);
    LayerThicknessSlider->callback(WriteFloat<&P::LayerThickness, true>);
    Fl_Group::current()->end();

    Frame(725, 320, 540, 75, "Shrinking quality");
    ShrinkFastButton = RadioToggle(735, 340, 520, "Fast, can have errors (rarely)");
    ShrinkFastButton->callback(Callbacks::ShrinkFast);
    auto* niceGroup = new Fl_Group(735, 365, 520, 25);
    ShrinkNiceButton = RadioToggle(735, 365, 520, "Much slower, perfekt, small details");
    ShrinkNiceButton->callback(Callbacks::ShrinkNice);
    niceGroup->end();
    Fl_Group::current()->end();

    Frame(725, 405, 540, 175, "Print speeds");
    MinPrintSpeedXYSlider = Slider(735, 430, 515, "Min PrintSpeed XY (mm/minute)", 0, 8000, 100, 1000);
    MinPrintSpeedXYSlider->callback(WriteFloat<&P::MinPrintSpeedXY, false>);
    MaxPrintSpeedXYSlider = Slider(735, 470, 515, "Max PrintSpeed XY (mm/minute)", 0, 8000, 100, 4000);
    MaxPrintSpeedXYSlider->callback(WriteFloat<&P::MaxPrintSpeedXY, false>);
    MinPrintSpeedZSlider = Slider(735, 510, 515, "Min PrintSpeed Z (mm/minute)", 1, 2500, 10, 50);
    MinPrintSpeedZSlider->callback(WriteFloat<&P::MinPrintSpeedZ, false>);
    MaxPrintSpeedZSlider = Slider(735, 550, 515, "Max PrintSpeed Z (mm/minute)", 0, 2500, 10, 150);
    MaxPrintSpeedZSlider->callback(WriteFloat<&P::MaxPrintSpeedZ, false>);
    Fl_Group::current()->end();

    Frame(725, 590, 540, 85, "Acceleration");
    EnableAccelerationButton = Toggle(735, 610, 520, 25, "Enable Acceleration", false);
    EnableAccelerationButton->callback(Callbacks::EnableAcceleration);
    DistanceToReachFullSpeedSlider = Slider(735, 650, 515, "Distance used to read full speed(mm)", 0, 10, 0, 0.1);
    DistanceToReachFullSpeedSlider->callback(WriteFloat<&P::DistanceToReachFullSpeed, false>);
    Fl_Group::current()->end();

    // The profiles found when the window is built; choosing one loads it,
    // choosing it again loads it again.
    PrinterProfileChoice = new Fl_Choice(830, 690, 415, 25, "Printer profile");
    PrinterProfileChoice->labelsize(12);
    for (const std::string& name : ProfileNames()) PrinterProfileChoice->add(name.c_str());
    PrinterProfileChoice->callback(Callbacks::PrinterProfile);
    PrinterProfileChoice->when(FL_WHEN_RELEASE | FL_WHEN_NOT_CHANGED);

    Frame(725, 730, 540, 55, "Port");
    PortChoice = PageLayout::PortChoice(770, 750, 215, 25);
    PortChoice->callback(PortName);
    PortChoice->when(FL_WHEN_CHANGED);
    SerialSpeedInput = ValueInput(1040, 751, 205, 24, "Speed:", 0, 10000000, 1, 19200);
    SerialSpeedInput->callback(SerialSpeed);
    Fl_Group::current()->end();

    PrinterDefinitionTab->end();
}
