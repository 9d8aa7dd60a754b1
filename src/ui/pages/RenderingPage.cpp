#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Value_Slider.H>

#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;

namespace {

// A colour slider, 220 wide, its label to the left.
Fl_Value_Slider* ColourSlider(int x, int y, const char* label) {
    Fl_Value_Slider* slider = Slider(x, y, 220, label, 0, 1, 0, 0.5);
    slider->align(FL_ALIGN_LEFT);
    return slider;
}

// Hue on top, then Sat and Val.
void ColourColumn(int x, int y, Fl_Value_Slider*& hue, Fl_Value_Slider*& sat, Fl_Value_Slider*& val) {
    hue = ColourSlider(x, y, "Hue");
    sat = ColourSlider(x, y + 22, "Sat");
    val = ColourSlider(x, y + 44, "Val");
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
    ColourColumn(765, 82, PolygonHueSlider, PolygonSatSlider, PolygonValSlider);
    PolygonOpasitySlider = ColourSlider(765, 148, "Opa");
    DisplayWireframeButton = Toggle(1000, 55, 160, 22, "Display Wireframe", false);
    ShadedButton = Toggle(1165, 55, 90, 22, "Shaded", false);
    ColourColumn(1035, 82, WireframeHueSlider, WireframeSatSlider, WireframeValSlider);
    DisplayNormalsButton = Toggle(735, 178, 255, 22, "Display Normals", false);
    ColourColumn(765, 205, NormalsHueSlider, NormalsSatSlider, NormalsValSlider);
    DisplayEndpointsButton = Toggle(1000, 178, 255, 22, "Display Endpoints", false);
    ColourColumn(1035, 205, EndpointsHueSlider, EndpointsSatSlider, EndpointsValSlider);
    NormalsLengthSlider = Slider(735, 290, 255, "Normals length", 1, 30, 0.1, 10);
    EndPointSizeSlider = Slider(1000, 290, 255, "Endpoints size", 1, 20, 0.1, 8);
    DisplayBBoxButton = Toggle(735, 320, 255, 22, "Display Bounding Box", false);
    HighlightSlider = Slider(1000, 335, 255, "Highlight", 0, 1, 0, 0.5);
    Fl_Group::current()->end();

    Frame(725, 390, 540, 205, "GCode rendering");
    DisplayGCodeButton = Toggle(735, 410, 255, 22, "Display GCode", true);
    LuminanceShowsSpeedButton = Toggle(1000, 410, 255, 22, "Luminance shows speed", true);
    ColourColumn(765, 440, GCodeExtrudeHueSlider, GCodeExtrudeSatSlider, GCodeExtrudeValSlider);
    ColourColumn(1035, 440, GCodeMoveHueSlider, GCodeMoveSatSlider, GCodeMoveValSlider);
    GCodeDrawStartSlider = RangeSlider(512, "From");
    GCodeDrawEndSlider = RangeSlider(537, "To");
    GCodeDrawEndSlider->value(1);
    Button(735, 565, 255, 22, "Crop Range");
    Button(1000, 565, 255, 22, "Reset crop range");
    Fl_Group::current()->end();

    Frame(725, 605, 540, 95, "Layer preview");
    DisplayCuttingPlaneButton = Toggle(735, 625, 170, 22, "Display CuttingPlane", false);
    DisplayinFillButton = Toggle(910, 625, 170, 22, "Display inFill", false);
    DisplayAllLayersButton = Toggle(1085, 625, 170, 22, "Display all layers", false);
    CuttingPlaneSlider = Slider(735, 670, 515, "Cuttingplane", 0, 1, 0, 0.5);
    Fl_Group::current()->end();

    Frame(725, 710, 540, 95, "Lights");
    static const char* const enableLabels[] = {"Enable light 0", "Enable light 1", "Enable light 2", "Enable light 3"};
    static const char* const editLabels[] = {"Edit light 0", "Edit light 1", "Edit light 2", "Edit light 3"};
    for (int i = 0; i < 4; ++i) {
        Toggle(735 + i * 132, 730, 127, 22, enableLabels[i], i == 0 || i == 3)->user_data(reinterpret_cast<void*>(static_cast<long>(i)));
        Button(735 + i * 132, 760, 127, 22, editLabels[i])->deactivate();
    }
    Fl_Group::current()->end();

    page->end();
}
