/*
 * Builds the infill controls from setting keys alone, so that their labels, ranges and defaults
 * come from the table of settings.
 */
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
    ShellOnlyButton = SettingToggle(735, 65, 255, 25, "ShellOnly");
    ShellCountSlider = SettingSlider(995, 70, 255, "ShellCount");
    InfillRotationSlider = SettingSlider(735, 115, 515, "InfillRotation");
    InfillRotationPrLayerSlider = SettingSlider(735, 160, 515, "InfillRotationPrLayer");
    InfillDistanceSlider = SettingSlider(735, 205, 515, "InfillDistance");
    // The pointer to the frame was not kept, but it is still the open group here and must end
    // before the page.
    Fl_Group::current()->end();
    page->end();
}
