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

namespace {

const char* const LineDistanceTip = "Distance between the base layer's lines";
const char* const ThicknessTip = "How much thicker or thinner then a normal layer should the raft base be.";
const char* const TemperatureTip =
    "To make the flow better, you may want to print the base layers hotter then the rest of the print.";

}  // namespace

void MainWindow::BuildRaftPage() {
    Fl_Group* page = Page("Raft");

    Frame(725, 40, 540, 50, "Size");
    RaftEnableButton = Toggle(735, 60, 255, 25, "Enable", false);
    RaftEnableButton->callback(WriteFlag<&P::RaftEnable, true>);
    Fl_Light_Button* preview = Toggle(1000, 60, 255, 25, "Preview", false);
    preview->callback(WriteFlag<&P::ApronPreview, false>);
    preview->deactivate();
    Fl_Group::current()->end();

    Frame(725, 100, 540, 60, "Size");
    RaftSizeSlider = Slider(735, 130, 515, "Larger then objects (mm)", 1, 50, 0, 1.33);
    RaftSizeSlider->callback(WriteFloat<&P::RaftSize, true>);
    RaftSizeSlider->tooltip("How much larget then the print should the Raft be.");
    Fl_Group::current()->end();

    Frame(725, 170, 540, 265, "Base");
    RaftBaseLayerCountSlider = Slider(735, 195, 515, "Number of Base layers", 0, 5, 1, 1);
    RaftBaseLayerCountSlider->callback(WriteInteger<&P::RaftBaseLayerCount, false>);
    RaftMaterialPrDistanceRatioSlider = Slider(735, 235, 515, "Material pr. distance ratio", 0.1, 3, 0.1, 1.75);
    RaftMaterialPrDistanceRatioSlider->callback(WriteFloat<&P::RaftMaterialPrDistanceRatio, false>);
    RaftRotationSlider = Slider(735, 275, 515, "Rotation", 0, 360, 1, 90);
    RaftRotationSlider->callback(WriteFloat<&P::RaftRotation, false>);
    RaftBaseDistanceSlider = Slider(735, 315, 515, "Distance between lines", 0.1, 10, 0.1, 2);
    RaftBaseDistanceSlider->callback(WriteFloat<&P::RaftBaseDistance, false>);
    RaftBaseDistanceSlider->tooltip(LineDistanceTip);
    RaftBaseThicknessSlider = Slider(735, 355, 515, "Thinkness ratio", 0.1, 3, 0.1, 1);
    RaftBaseThicknessSlider->callback(WriteFloat<&P::RaftBaseThickness, false>);
    RaftBaseThicknessSlider->tooltip(ThicknessTip);
    RaftBaseTemperatureSlider = Slider(735, 395, 515, "Temperature ratio", 0.1, 3, 0, 1.1);
    RaftBaseTemperatureSlider->callback(WriteFloat<&P::RaftBaseTemperature, false>);
    RaftBaseTemperatureSlider->tooltip(TemperatureTip);
    Fl_Group::current()->end();

    Fl_Group* interface = Frame(725, 445, 540, 265, "Interface");
    interface->tooltip(
        "This is the layer(s) connecting to the print itself. Unlike the Base layer, they should be \"nice\" and "
        "with a normal extrusion ratio.");
    RaftInterfaceLayerCountSlider = Slider(735, 470, 515, "Number of interface layers", 0, 5, 1, 2);
    RaftInterfaceLayerCountSlider->callback(WriteInteger<&P::RaftInterfaceLayerCount, false>);
    RaftInterfaceMaterialPrDistanceRatioSlider =
        Slider(735, 510, 515, "Material pr. distance ratio", 0.1, 3, 0.1, 1);
    RaftInterfaceMaterialPrDistanceRatioSlider->callback(WriteFloat<&P::RaftInterfaceMaterialPrDistanceRatio, false>);
    RaftRotationPrLayerSlider = Slider(735, 550, 515, "Rotation pr. layer", 0, 360, 1, 90);
    RaftRotationPrLayerSlider->callback(WriteFloat<&P::RaftRotationPrLayer, false>);
    RaftInterfaceDistanceSlider = Slider(735, 590, 515, "Distance between lines", 0.1, 10, 0.1, 2);
    RaftInterfaceDistanceSlider->callback(WriteFloat<&P::RaftInterfaceDistance, false>);
    RaftInterfaceDistanceSlider->tooltip(LineDistanceTip);
    RaftInterfaceThicknessSlider = Slider(735, 630, 515, "Thinkness ratio", 0.1, 3, 0.1, 1);
    RaftInterfaceThicknessSlider->callback(WriteFloat<&P::RaftInterfaceThickness, false>);
    RaftInterfaceThicknessSlider->tooltip(ThicknessTip);
    RaftInterfaceTemperatureSlider = Slider(735, 670, 515, "Temperature ratio", 0.1, 3, 0, 1.1);
    RaftInterfaceTemperatureSlider->callback(WriteFloat<&P::RaftInterfaceTemperature, false>);
    RaftInterfaceTemperatureSlider->tooltip(TemperatureTip);
    Fl_Group::current()->end();

    page->end();
}
