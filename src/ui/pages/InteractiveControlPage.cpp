/*
 * Builds the tab page for driving the printer by hand: axis moves, heaters, extruder, log settings
 * and custom buttons. FLTK puts a new widget into the current group, so what is created between
 * the new Fl_Group and its end() belongs to the page, and the page itself joins the group that was
 * current at the call. Actions go through AsCommand, and controls with a stored value are made
 * from a settings key.
 */
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdio>
#include <string>

#include "ui/MainWindow.h"
#include "ui/WidgetMaker.h"

using namespace WidgetMaker;

void MainWindow::BuildInteractiveControlPage() {
    // "Home", the moves down, the position field, the moves up.
    auto axisRow = [this](int y, const char* axis) {
        // The axis name is the callback data of the whole row. FLTK passes data as void*, hence
        // the cast; the string literals behind it live as long as the program.
        void* data = const_cast<char*>(axis);
        static const char* const down[] = {"-100", "-10", "-1", "-0.1"};
        static const char* const up[] = {"+0.1", "+1", "+10", "+100"};
        AsCommand(Button(725, y, 60, 25, "Home"), Command::Home, data);
        int x = 790;
        for (const char* label : down) {
            // The jog buttons of a row share command and data, so apart from its place only the
            // label, such as "-0.1", tells one from another.
            AsCommand(Button(x, y, 40, 25, label), Command::Jog, data);
            x += 42;
        }
        Fl_Value_Input* position = AsCommand(ValueInput(x, y, 40, 25, nullptr, 0, 500, 0, 0), Command::GoTo, data);
        x += 42;
        for (const char* label : up) {
            AsCommand(Button(x, y, 40, 25, label), Command::Jog, data);
            x += 42;
        }
        return position;
    };
    auto leftLabelled = [](Fl_Value_Slider* slider) {
        slider->align(FL_ALIGN_LEFT);
        return slider;
    };

    auto* page = new Fl_Group(715, 250, 550, 580, "Interactive control");
    page->labelsize(12);

    PositionX = axisRow(265, "X");
    PositionY = axisRow(295, "Y");
    PositionZ = axisRow(325, "Z");
    AsCommand(Button(725, 355, 120, 25, "Home all"), Command::Home, const_cast<char*>("ALL"));
    Button(850, 355, 180, 25, "Find position in Gcode")->deactivate();
    MotorsOffButton = AsCommand(Button(1155, 355, 100, 25, "Motors off"), Command::MotorsOff);

    TempUpdateSpeedSlider = leftLabelled(SettingSlider(905, 385, 250, "TempUpdateSpeed"));
    TempReadingButton = SettingToggle(1165, 385, 90, 22, "TempReadingEnabled");
    HeatButton = AsCommand(Toggle(725, 411, 140, 25, "Switch heat on", false), Command::Heat);
    CurrentTempOutput = new Fl_Output(960, 411, 90, 25, "Current temp");
    CurrentTempOutput->labelsize(12);
    TargetTempInput = ValueInput(1160, 411, 90, 25, "Target temp", 0, 300, 0, 200);
    // The bed heater, beneath the nozzle's and laid out as it is.
    BedHeatButton = AsCommand(Toggle(725, 440, 140, 25, "Bed heat on", false), Command::BedHeat);
    CurrentBedTempOutput = new Fl_Output(960, 440, 90, 25, "Bed temp");
    CurrentBedTempOutput->labelsize(12);
    BedTargetInput = ValueInput(1160, 440, 90, 25, "Bed target", 0, 150, 0, 60);

    RunExtruderButton = AsCommand(Toggle(725, 474, 120, 25, "Run extruder", false), Command::RunExtruder);
    ReverseButton = AsCommand(Toggle(850, 474, 80, 25, "Reverse", false), Command::Reverse);
    AsCommand(leftLabelled(Slider(1020, 469, 235, "Speed", 5, 9999, 1, 3000)), Command::ExtruderSpeed);
    AsCommand(leftLabelled(Slider(1020, 492, 235, "Length", 10, 850, 1, 150)), Command::ExtruderLength);
    DownstreamSpeedSlider = Slider(735, 532, 510, "Downstream speed multiplier", 0.01, 25, 0, 1);

    AutoScrollButton = Toggle(725, 557, 110, 22, "Auto scroll", true);
    KeepLinesSlider = SettingSlider(855, 571, 400, "LogLinesKept");
    FileLoggingButton = SettingToggle(725, 595, 110, 22, "FileLogginEnabled");
    ClearLogsOnPrintButton = SettingToggle(840, 595, 220, 22, "ClearLogfilesWhenPrintStarts");
    Button(1065, 595, 190, 22, "Clear logs now");

    // An FLTK label is by default a pointer, not a copy, so the texts are static to outlive this
    // call. Twenty bytes hold the 14 characters before the number, up to five digits and the
    // closing null.
    static char labels[CustomButtonCount][20];
    for (int n = 1; n <= CustomButtonCount; ++n) {
        std::snprintf(labels[n - 1], sizeof labels[n - 1], "Custom button %d", n);
        // Odd numbers go left and even ones right, two to a row: 1 is at (730, 620), 2 at (990,
        // 620), 3 at (730, 640).
        int x = n % 2 == 1 ? 730 : 990;
        int y = 620 + ((n - 1) / 2) * 20;
        // The pointer carries the number itself, counted from 1, and must not be dereferenced.
        void* number = reinterpret_cast<void*>(static_cast<long>(n));
        CustomButtons[n - 1] = AsCommand(Button(x, y, 250, 20, labels[n - 1]), Command::CustomButton, number);
    }
    page->end();
}
