/*
 * Builds the Raft page from settings keys: two switches, the raft size, and two frames of six
 * sliders filled from one table. The table pairs the address of a MainWindow field with its key.
 * Each frame has a loop of its own, since a slider belongs to the group that is current when it is
 * created.
 */
#include <FL/Fl_Group.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Value_Slider.H>

#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;

void MainWindow::BuildRaftPage() {
    Fl_Group* page = Page("Raft");

    Frame(725, 40, 540, 50, "Size");
    RaftEnableButton = SettingToggle(735, 60, 255, 25, "RaftEnable");
    // Inactive, and off whatever the setting holds.
    RaftPreviewButton = SettingToggle(1000, 60, 255, 25, "ApronPreview");
    // Has to follow SettingToggle, which may have set the button from its key.
    RaftPreviewButton->value(0);
    RaftPreviewButton->deactivate();
    Fl_Group::current()->end();

    Frame(725, 100, 540, 60, "Size");
    RaftSizeSlider = SettingSlider(735, 136, 515, "RaftSize");
    Fl_Group::current()->end();

    // The two layer groups side by side, row by row (one slider every 40
    // pixels, the first one's label clear of the group's title): layers,
    // ratio, rotation, distance, thickness, temperature.
    struct Row {
        // Points to the MainWindow field rather than to a slider, so that the loop can store the
        // new widget there.
        Fl_Value_Slider** base;
        const char* baseKey;
        Fl_Value_Slider** interface;
        const char* interfaceKey;
    };
    const Row rows[] = {
        {&RaftBaseLayerCountSlider, "RaftBaseLayerCount", &RaftInterfaceLayerCountSlider, "RaftInterfaceLayerCount"},
        {&RaftMaterialPrDistanceRatioSlider, "RaftMaterialPrDistanceRatio",
         &RaftInterfaceMaterialPrDistanceRatioSlider, "RaftInterfaceMaterialPrDistanceRatio"},
        {&RaftRotationSlider, "RaftRotation", &RaftRotationPrLayerSlider, "RaftRotationPrLayer"},
        {&RaftBaseDistanceSlider, "RaftBaseDistance", &RaftInterfaceDistanceSlider, "RaftInterfaceDistance"},
        {&RaftBaseThicknessSlider, "RaftBaseThickness", &RaftInterfaceThicknessSlider, "RaftInterfaceThickness"},
        {&RaftBaseTemperatureSlider, "RaftBaseTemperature", &RaftInterfaceTemperatureSlider,
         "RaftInterfaceTemperature"},
    };

    Frame(725, 170, 540, 265, "Base");
    // Slider i stands at 206 + 40 * i, so from 206 to 406, in a frame that ends at 435. The 6 is
    // the number of rows and has to change with the table, here and in the loop below.
    for (int i = 0; i < 6; ++i) *rows[i].base = SettingSlider(735, 206 + 40 * i, 515, rows[i].baseKey);
    Fl_Group::current()->end();

    Fl_Group* interface = Frame(725, 445, 540, 265, "Interface");
    // FLTK shows a group's tooltip over children that have none of their own.
    interface->tooltip(
        "This is the layer(s) connecting to the print itself. Unlike the Base layer, they should be \"nice\" and "
        "with a normal extrusion ratio.");
    for (int i = 0; i < 6; ++i)
        *rows[i].interface = SettingSlider(735, 481 + 40 * i, 515, rows[i].interfaceKey);
    Fl_Group::current()->end();

    page->end();
}
