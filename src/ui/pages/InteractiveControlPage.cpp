#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdio>
#include <string>

#include "ui/Callbacks.h"
#include "ui/MainWindow.h"
#include "ui/WidgetMaker.h"

using namespace WidgetMaker;
using namespace Callbacks;
using P = ProcessController;

namespace {

// "Home", the moves down, the position field, the moves up.
Fl_Value_Input* AxisRow(int y, const char* axis) {
    void* data = const_cast<char*>(axis);
    static const char* const down[] = {"-100", "-10", "-1", "-0.1"};
    static const char* const up[] = {"+0.1", "+1", "+10", "+100"};
    Button(725, y, 60, 25, "Home")->callback(Callbacks::Home, data);
    int x = 790;
    for (const char* label : down) {
        Button(x, y, 40, 25, label)->callback(Jog, data);
        x += 42;
    }
    Fl_Value_Input* position = ValueInput(x, y, 40, 25, nullptr, 0, 500, 0, 0);
    position->callback(GoTo, data);
    x += 42;
    for (const char* label : up) {
        Button(x, y, 40, 25, label)->callback(Jog, data);
        x += 42;
    }
    return position;
}

Fl_Value_Slider* LeftLabelled(int x, int y, int w, const char* label, double minimum, double maximum, double step,
                              double value) {
    Fl_Value_Slider* slider = Slider(x, y, w, label, minimum, maximum, step, value);
    slider->align(FL_ALIGN_LEFT);
    return slider;
}

}  // namespace

void MainWindow::BuildInteractiveControlPage() {
    auto* page = new Fl_Group(715, 250, 550, 580, "Interactive control");
    page->labelsize(12);

    PositionX = AxisRow(265, "X");
    PositionY = AxisRow(295, "Y");
    PositionZ = AxisRow(325, "Z");
    Button(725, 355, 120, 25, "Home all")->callback(Callbacks::Home, const_cast<char*>("ALL"));
    Button(850, 355, 180, 25, "Find position in Gcode")->deactivate();

    TempUpdateSpeedSlider = LeftLabelled(905, 390, 250, "Temperature update interval", 0.1, 10, 0.1, 3);
    TempUpdateSpeedSlider->callback(WriteFloat<&P::TempUpdateSpeed, false>);
    TempReadingButton = Toggle(1165, 390, 90, 22, "Enable", true);
    TempReadingButton->callback(TemperatureReading);
    HeatButton = Toggle(725, 420, 140, 25, "Switch heat on", false);
    HeatButton->callback(Heat);
    CurrentTempOutput = new Fl_Output(960, 420, 90, 25, "Current temp");
    CurrentTempOutput->labelsize(12);
    TargetTempInput = ValueInput(1160, 420, 90, 25, "Target temp", 0, 300, 0, 200);

    RunExtruderButton = Toggle(725, 455, 120, 25, "Run extruder", false);
    RunExtruderButton->callback(Callbacks::RunExtruder);
    ReverseButton = Toggle(850, 455, 80, 25, "Reverse", false);
    ReverseButton->callback(Reverse);
    LeftLabelled(1020, 450, 235, "Speed", 5, 9999, 1, 3000)->callback(ExtruderSpeed);
    LeftLabelled(1020, 475, 235, "Length", 10, 850, 1, 150)->callback(ExtruderLength);
    DownstreamSpeedSlider = Slider(735, 515, 510, "Downstream speed multiplier", 0.01, 25, 0, 1);

    AutoScrollButton = Toggle(725, 545, 110, 22, "Auto scroll", true);
    KeepLinesSlider = LeftLabelled(855, 560, 400, "Keep only the last # lines:", 100, 100000, 1, 1000);
    KeepLinesSlider->align(FL_ALIGN_TOP_LEFT);
    KeepLinesSlider->callback(KeepLines);
    FileLoggingButton = Toggle(725, 585, 110, 22, "LogFiles", true);
    FileLoggingButton->callback(FileLogging);
    ClearLogsOnPrintButton = Toggle(840, 585, 220, 22, "Clear logs when print starts", true);
    ClearLogsOnPrintButton->callback(WriteFlag<&P::ClearLogfilesWhenPrintStarts, false>);
    Button(1065, 585, 190, 22, "Clear logs now");

    static char labels[CustomButtonCount][20];
    for (int n = 1; n <= CustomButtonCount; ++n) {
        std::snprintf(labels[n - 1], sizeof labels[n - 1], "Custom button %d", n);
        int x = n % 2 == 1 ? 730 : 990;
        int y = 620 + ((n - 1) / 2) * 20;
        CustomButtons[n - 1] = Button(x, y, 250, 20, labels[n - 1]);
        CustomButtons[n - 1]->callback(CustomButton, reinterpret_cast<void*>(static_cast<long>(n)));
    }
    page->end();
}
