#include <FL/Fl_Group.H>
#include <FL/Fl_Value_Slider.H>

#include "ui/MainWindow.h"
#include "ui/TemperatureGraph.h"
#include "ui/WidgetMaker.h"

using namespace WidgetMaker;

// What a user watches during a print: the temperatures over the last ten
// minutes, and the firmware's overrides of the print's speed and flow.
void MainWindow::BuildTemperaturePage() {
    TemperaturePage = new Fl_Group(715, 250, 550, 580, "Temperature");
    TemperaturePage->labelsize(12);

    TemperatureGraphWidget = new TemperatureGraph(720, 258, 540, 425);

    Frame(725, 693, 530, 112, "Speed and flow overrides");
    // Sent once the slider is let go, not at every step of a drag.
    SpeedPercentSlider = AsCommand(Slider(735, 733, 510, "Speed (%)", 10, 300, 1, 100), Command::SpeedPercent);
    SpeedPercentSlider->when(FL_WHEN_RELEASE);
    FlowPercentSlider = AsCommand(Slider(735, 775, 510, "Flow (%)", 50, 150, 1, 100), Command::FlowPercent);
    FlowPercentSlider->when(FL_WHEN_RELEASE);
    Fl_Group::current()->end();

    TemperaturePage->end();
}
