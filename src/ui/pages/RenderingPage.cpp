#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Slider.H>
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

// A colour slider, 220 wide, its label to the left.
Fl_Value_Slider* ColourSlider(int x, int y, const char* label) {
    Fl_Value_Slider* slider = Slider(x, y, 220, label, 0, 1, 0, 0.5);
    slider->align(FL_ALIGN_LEFT);
    return slider;
}

// Hue on top, then Sat and Val.
void ColourColumn(int x, int y, Fl_Value_Slider*& hue, Fl_Value_Slider*& sat, Fl_Value_Slider*& val, Fl_Callback* onHue,
                  Fl_Callback* onSat, Fl_Callback* onVal) {
    hue = ColourSlider(x, y, "Hue");
    hue->callback(onHue);
    sat = ColourSlider(x, y + 22, "Sat");
    sat->callback(onSat);
    val = ColourSlider(x, y + 44, "Val");
    val->callback(onVal);
}

Fl_Slider* RangeSlider(int y, const char* label) {
    auto* slider = new Fl_Slider(765, y, 490, 20, label);
    slider->type(FL_HOR_NICE_SLIDER);
    slider->align(FL_ALIGN_LEFT);
    slider->labelsize(12);
    slider->bounds(0, 1);
    return slider;
}

}  // namespace

void MainWindow::BuildRenderingPage() {
    Fl_Group* page = Page("Rendering");

    Frame(725, 35, 540, 345, "STL rendering");
    DisplayPolygonsButton = Toggle(735, 55, 255, 22, "Display Polygons", true);
    DisplayPolygonsButton->callback(WriteFlag<&P::DisplayPolygons, true>);
    ColourColumn(765, 82, PolygonHueSlider, PolygonSatSlider, PolygonValSlider, WriteFloat<&P::PolygonHue, true>, WriteFloat<&P::PolygonSat, true>, WriteFloat<&P::PolygonVal, true>);
    PolygonOpasitySlider = ColourSlider(765, 148, "Opa");
    PolygonOpasitySlider->callback(WriteFloat<&P::PolygonOpasity, true>);
    DisplayWireframeButton = Toggle(1000, 55, 160, 22, "Display Wireframe", false);
    DisplayWireframeButton->callback(WriteFlag<&P::DisplayWireframe, true>);
    ShadedButton = Toggle(1165, 55, 90, 22, "Shaded", false);
    ShadedButton->callback(WriteFlag<&P::DisplayWireframeShaded, true>);
    ColourColumn(1035, 82, WireframeHueSlider, WireframeSatSlider, WireframeValSlider, WriteFloat<&P::WireframeHue, true>, WriteFloat<&P::WireframeSat, true>, WriteFloat<&P::WireframeVal, true>);
    DisplayNormalsButton = Toggle(735, 178, 255, 22, "Display Normals", false);
    DisplayNormalsButton->callback(WriteFlag<&P::DisplayNormals, true>);
    ColourColumn(765, 205, NormalsHueSlider, NormalsSatSlider, NormalsValSlider, WriteFloat<&P::NormalsHue, true>, WriteFloat<&P::NormalsSat, true>, WriteFloat<&P::NormalsVal, true>);
    DisplayEndpointsButton = Toggle(1000, 178, 255, 22, "Display Endpoints", false);
    DisplayEndpointsButton->callback(WriteFlag<&P::DisplayEndpoints, true>);
    ColourColumn(1035, 205, EndpointsHueSlider, EndpointsSatSlider, EndpointsValSlider, WriteFloat<&P::EndpointsHue, true>, WriteFloat<&P::EndpointsSat, true>, WriteFloat<&P::EndpointsVal, true>);
    NormalsLengthSlider = Slider(735, 290, 255, "Normals length", 1, 30, 0.1, 10);
    NormalsLengthSlider->callback(WriteFloat<&P::NormalsLength, true>);
    EndPointSizeSlider = Slider(1000, 290, 255, "Endpoints size", 1, 20, 0.1, 8);
    EndPointSizeSlider->callback(WriteFloat<&P::EndPointSize, true>);
    DisplayBBoxButton = Toggle(735, 320, 255, 22, "Display Bounding Box", false);
    DisplayBBoxButton->callback(WriteFlag<&P::DisplayBBox, true>);
    HighlightSlider = Slider(1000, 335, 255, "Highlight", 0, 1, 0, 0.5);
    HighlightSlider->callback(WriteFloat<&P::Highlight, true>);
    Fl_Group::current()->end();

    Frame(725, 390, 540, 205, "GCode rendering");
    DisplayGCodeButton = Toggle(735, 410, 255, 22, "Display GCode", true);
    DisplayGCodeButton->callback(WriteFlag<&P::DisplayGCode, true>);
    LuminanceShowsSpeedButton = Toggle(1000, 410, 255, 22, "Luminance shows speed", true);
    LuminanceShowsSpeedButton->callback(WriteFlag<&P::LuminanceShowsSpeed, true>);
    ColourColumn(765, 440, GCodeExtrudeHueSlider, GCodeExtrudeSatSlider, GCodeExtrudeValSlider, WriteFloat<&P::GCodeExtrudeHue, true>, WriteFloat<&P::GCodeExtrudeSat, true>, WriteFloat<&P::GCodeExtrudeVal, true>);
    ColourColumn(1035, 440, GCodeMoveHueSlider, GCodeMoveSatSlider, GCodeMoveValSlider, WriteFloat<&P::GCodeMoveHue, true>, WriteFloat<&P::GCodeMoveSat, true>, WriteFloat<&P::GCodeMoveVal, true>);
    GCodeDrawStartSlider = RangeSlider(512, "From");
    GCodeDrawStartSlider->callback(WriteFloat<&P::GCodeDrawStart, true>);
    GCodeDrawEndSlider = RangeSlider(537, "To");
    GCodeDrawEndSlider->callback(WriteFloat<&P::GCodeDrawEnd, true>);
    GCodeDrawEndSlider->value(1);
    Button(735, 565, 255, 22, "Crop Range")->callback(CropRange);
    Button(1000, 565, 255, 22, "Reset crop range")->callback(ResetCropRange);
    Fl_Group::current()->end();

    Frame(725, 605, 540, 95, "Layer preview");
    DisplayCuttingPlaneButton = Toggle(735, 625, 170, 22, "Display CuttingPlane", false);
    DisplayCuttingPlaneButton->callback(WriteFlag<&P::DisplayCuttingPlane, true>);
    DisplayinFillButton = Toggle(910, 625, 170, 22, "Display inFill", false);
    DisplayinFillButton->callback(WriteFlag<&P::DisplayinFill, true>);
    DisplayAllLayersButton = Toggle(1085, 625, 170, 22, "Display all layers", false);
    DisplayAllLayersButton->callback(WriteFlag<&P::DisplayAllLayers, true>);
    CuttingPlaneSlider = Slider(735, 670, 515, "Cuttingplane", 0, 1, 0, 0.5);
    CuttingPlaneSlider->callback(WriteFloat<&P::CuttingPlaneValue, true>);
    Fl_Group::current()->end();

    Frame(725, 710, 540, 95, "Lights");
    static const char* const enableLabels[] = {"Enable light 0", "Enable light 1", "Enable light 2", "Enable light 3"};
    static const char* const editLabels[] = {"Edit light 0", "Edit light 1", "Edit light 2", "Edit light 3"};
    for (int i = 0; i < 4; ++i) {
        Toggle(735 + i * 132, 730, 127, 22, enableLabels[i], i == 0 || i == 3)
            ->callback(EnableLight, reinterpret_cast<void*>(static_cast<long>(i)));
        Button(735 + i * 132, 760, 127, 22, editLabels[i])->deactivate();
    }
    Fl_Group::current()->end();

    page->end();
}
