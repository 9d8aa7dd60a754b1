#include <FL/Fl_Group.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Value_Slider.H>

#include <initializer_list>
#include <utility>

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
    RaftPreviewButton->value(0);
    RaftPreviewButton->deactivate();
    Fl_Group::current()->end();

    Frame(725, 100, 540, 60, "Size");
    RaftSizeSlider = SettingSlider(735, 130, 515, "RaftSize");
    Fl_Group::current()->end();

    // The rows of a layer group, one slider every 40 pixels from y down:
    // layers, ratio, rotation, distance, thickness, temperature.
    using Row = std::pair<Fl_Value_Slider**, const char*>;
    auto rows = [this](int y, std::initializer_list<Row> sliders) {
        for (const Row& row : sliders) {
            *row.first = SettingSlider(735, y, 515, row.second);
            y += 40;
        }
    };

    Frame(725, 170, 540, 265, "Base");
    rows(195, {{&RaftBaseLayerCountSlider, "RaftBaseLayerCount"},
               {&RaftMaterialPrDistanceRatioSlider, "RaftMaterialPrDistanceRatio"},
               {&RaftRotationSlider, "RaftRotation"},
               {&RaftBaseDistanceSlider, "RaftBaseDistance"},
               {&RaftBaseThicknessSlider, "RaftBaseThickness"},
               {&RaftBaseTemperatureSlider, "RaftBaseTemperature"}});
    Fl_Group::current()->end();

    Fl_Group* interface = Frame(725, 445, 540, 265, "Interface");
    interface->tooltip(
        "This is the layer(s) connecting to the print itself. Unlike the Base layer, they should be \"nice\" and "
        "with a normal extrusion ratio.");
    rows(470, {{&RaftInterfaceLayerCountSlider, "RaftInterfaceLayerCount"},
               {&RaftInterfaceMaterialPrDistanceRatioSlider, "RaftInterfaceMaterialPrDistanceRatio"},
               {&RaftRotationPrLayerSlider, "RaftRotationPrLayer"},
               {&RaftInterfaceDistanceSlider, "RaftInterfaceDistance"},
               {&RaftInterfaceThicknessSlider, "RaftInterfaceThickness"},
               {&RaftInterfaceTemperatureSlider, "RaftInterfaceTemperature"}});
    Fl_Group::current()->end();

    page->end();
}
