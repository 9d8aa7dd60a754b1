#include <FL/Fl_Group.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Value_Slider.H>

#include "ui/Callbacks.h"
#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;
using namespace Callbacks;
using P = ProcessController;

void MainWindow::BuildInfillPage() {
    Fl_Group* page = Page("Infill");
    Frame(725, 40, 540, 200, "Infill");
    ShellOnlyButton = Toggle(735, 65, 255, 25, "Shell Only - no infill", false);
    ShellOnlyButton->callback(WriteFlag<&P::ShellOnly, true>);
    ShellCountSlider = Slider(995, 70, 255, "Shell count", 1, 10, 1, 1);
    ShellCountSlider->callback(WriteInteger<&P::ShellCount, true>);
    InfillRotationSlider = Slider(735, 115, 515, "Rotation", 0, 360, 1, 45);
    InfillRotationSlider->callback(WriteFloat<&P::InfillRotation, true>);
    InfillRotationPrLayerSlider = Slider(735, 160, 515, "InFill Rotation pr. Layer", 0, 360, 1, 90);
    InfillRotationPrLayerSlider->callback(WriteFloat<&P::InfillRotationPrLayer, true>);
    InfillDistanceSlider = Slider(735, 205, 515, "Infill Distance", 0.1, 10, 0.1, 2);
    InfillDistanceSlider->callback(WriteFloat<&P::InfillDistance, true>);
    Fl_Group::current()->end();
    page->end();
}
