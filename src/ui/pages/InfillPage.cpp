#include <FL/Fl_Group.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Value_Slider.H>

#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;

void MainWindow::BuildInfillPage() {
    Fl_Group* page = Page("Infill");
    Frame(725, 40, 540, 200, "Infill");
    ShellOnlyButton = Toggle(735, 65, 255, 25, "Shell Only - no infill", false);
    ShellCountSlider = Slider(995, 70, 255, "Shell count", 1, 10, 1, 1);
    InfillRotationSlider = Slider(735, 115, 515, "Rotation", 0, 360, 1, 45);
    InfillRotationPrLayerSlider = Slider(735, 160, 515, "InFill Rotation pr. Layer", 0, 360, 1, 90);
    InfillDistanceSlider = Slider(735, 205, 515, "Infill Distance", 0.1, 10, 0.1, 2);
    Fl_Group::current()->end();
    page->end();
}
