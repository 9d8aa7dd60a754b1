/*
 * Builds the page that describes the printer: volume, margins, extrusion, speeds, acceleration,
 * profile and serial port. The controls are tied to settings by key, except the profile list,
 * which runs a command. Each frame takes in the widgets created after it until
 * Fl_Group::current()->end() closes it; without that call the next frame would land inside the
 * previous one.
 */
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include "settings/Profiles.h"
#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;

namespace {

// FLTK switches a clicked radio button on and the other radio buttons with the same parent off, so
// the group a toggle is created in matters. The argument is returned so that calls can be nested.
Fl_Light_Button* AsRadio(Fl_Light_Button* toggle) {
    toggle->type(FL_RADIO_BUTTON);
    return toggle;
}

}  // namespace

void MainWindow::BuildPrinterDefinitionPage() {
    PrinterDefinitionTab = Page("Printer definition");

    Frame(725, 40, 265, 60, "Build volume (mm)");
    VolumeX = SettingInput(745, 65, 55, 24, "m_fVolume.x");
    VolumeY = SettingInput(825, 65, 55, 24, "m_fVolume.y");
    VolumeZ = SettingInput(905, 65, 55, 24, "m_fVolume.z");
    Fl_Group::current()->end();

    Frame(1000, 40, 265, 60, "Print margin  (mm)");
    MarginX = SettingInput(1020, 65, 55, 24, "PrintMargin.x");
    MarginY = SettingInput(1100, 65, 55, 24, "PrintMargin.y");
    MarginZ = SettingInput(1180, 65, 55, 24, "PrintMargin.z");
    Fl_Group::current()->end();

    Frame(725, 110, 540, 200, "Extruder");
    UseIncrementalEcodeButton = SettingToggle(735, 130, 520, 25, "UseIncrementalEcode");
    Use3DGcodeButton = SettingToggle(735, 160, 520, 25, "Use3DGcode");
    ExtrudedMaterialWidthSlider = SettingSlider(735, 205, 515, "ExtrudedMaterialWidth");
    ExtrusionFactorSlider = SettingSlider(735, 245, 515, "extrusionFactor");
    LayerThicknessSlider = SettingSlider(735, 285, 515, "LayerThickness");
    Fl_Group::current()->end();

    Frame(725, 320, 540, 75, "Shrinking quality");
    ShrinkFastButton = AsRadio(SettingToggle(735, 340, 520, 25, "ShrinkFast"));
    auto* niceGroup = new Fl_Group(735, 365, 520, 25);
    ShrinkNiceButton = AsRadio(SettingToggle(735, 365, 520, 25, "ShrinkNice"));
    niceGroup->end();
    Fl_Group::current()->end();

    // The first slider's label stands clear of the title.
    Frame(725, 405, 540, 180, "Print speeds");
    // One slider every 39 pixels, from 441 to 558, keeps the last one inside the frame, which ends
    // at 405 + 180 = 585.
    MinPrintSpeedXYSlider = SettingSlider(735, 441, 515, "MinPrintSpeedXY");
    MaxPrintSpeedXYSlider = SettingSlider(735, 480, 515, "MaxPrintSpeedXY");
    MinPrintSpeedZSlider = SettingSlider(735, 519, 515, "MinPrintSpeedZ");
    MaxPrintSpeedZSlider = SettingSlider(735, 558, 515, "MaxPrintSpeedZ");
    Fl_Group::current()->end();

    Frame(725, 590, 540, 85, "Acceleration");
    EnableAccelerationButton = SettingToggle(735, 610, 520, 25, "EnableAcceleration");
    DistanceToReachFullSpeedSlider = SettingSlider(735, 650, 515, "DistanceToReachFullSpeed");
    Fl_Group::current()->end();

    // The profiles found when the window is built; choosing one loads it,
    // choosing it again loads it again.
    PrinterProfileChoice = AsCommand(new Fl_Choice(830, 690, 415, 25, "Printer profile"), Command::PrinterProfile);
    PrinterProfileChoice->labelsize(12);
    // The menu copies the text, so the name need not outlast its turn of the loop.
    for (const std::string& name : ProfileNames()) PrinterProfileChoice->add(name.c_str());
    // Without FL_WHEN_NOT_CHANGED, picking the profile already shown would not run the command.
    PrinterProfileChoice->when(FL_WHEN_RELEASE | FL_WHEN_NOT_CHANGED);

    Frame(725, 730, 540, 55, "Port");
    // The namespace is spelled out because the member PortChoice hides the function of that name.
    // BuildSimplePage() ties its own port list to the same key.
    PortChoice = AsSettingControl(PageLayout::PortChoice(770, 750, 215, 25), "m_sPortName");
    PortChoice->when(FL_WHEN_CHANGED);
    SerialSpeedInput = SettingInput(1040, 751, 205, 24, "m_iSerialSpeed");
    Fl_Group::current()->end();

    PrinterDefinitionTab->end();
}
