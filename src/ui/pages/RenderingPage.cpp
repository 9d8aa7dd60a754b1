/*
 * Builds the Rendering page: colours and switches for the STL model, G-code display and its range,
 * layer preview and lights. Local lambdas make the repeated controls and add them to whichever
 * FLTK group is current, so the right frame must be open when they are called. Controls with a
 * stored value are tied to a settings key, while cropping the range and switching lights go
 * through commands.
 */
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Value_Slider.H>

#include <string>

#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;

void MainWindow::BuildRenderingPage() {
    // A colour slider, 220 wide, its label to the left.
    auto colourSlider = [this](int x, int y, const char* key) {
        Fl_Value_Slider* slider = SettingSlider(x, y, 220, key);
        slider->align(FL_ALIGN_LEFT);
        return slider;
    };
    // Hue on top, then Sat and Val; the keys are the colour's name and these.
    auto colourColumn = [&](int x, int y, const std::string& colour, Fl_Value_Slider*& hue, Fl_Value_Slider*& sat,
                            Fl_Value_Slider*& val) {
        // The fields come in by reference, so the new sliders land in MainWindow itself. "Polygon"
        // at (765, 82) gives PolygonHue at y 82, PolygonSat at 104 and PolygonVal at 126. The
        // joined key is a temporary string that is gone after its statement, so a pointer to it
        // must not be kept.
        hue = colourSlider(x, y, (colour + "Hue").c_str());
        sat = colourSlider(x, y + 22, (colour + "Sat").c_str());
        val = colourSlider(x, y + 44, (colour + "Val").c_str());
    };
    auto rangeSlider = [this](int y, const char* key) {
        // Unlike Fl_Value_Slider, a plain Fl_Slider shows no number beside its bar, which leaves
        // the bar the full 490 pixels.
        auto* slider = AsSettingControl(new Fl_Slider(765, y, 490, 20), key);
        slider->type(FL_HOR_NICE_SLIDER);
        slider->align(FL_ALIGN_LEFT);
        slider->labelsize(12);
        return slider;
    };

    Fl_Group* page = Page("Rendering");

    Frame(725, 35, 540, 345, "STL rendering");
    DisplayPolygonsButton = SettingToggle(735, 55, 255, 22, "DisplayPolygons");
    colourColumn(765, 82, "Polygon", PolygonHueSlider, PolygonSatSlider, PolygonValSlider);
    // Continues the column above as its fourth row: 82 + 3 * 22 = 148.
    PolygonOpasitySlider = colourSlider(765, 148, "PolygonOpasity");
    DisplayWireframeButton = SettingToggle(1000, 55, 160, 22, "DisplayWireframe");
    ShadedButton = SettingToggle(1165, 55, 90, 22, "DisplayWireframeShaded");
    colourColumn(1035, 82, "Wireframe", WireframeHueSlider, WireframeSatSlider, WireframeValSlider);
    DisplayNormalsButton = SettingToggle(735, 178, 255, 22, "DisplayNormals");
    colourColumn(765, 205, "Normals", NormalsHueSlider, NormalsSatSlider, NormalsValSlider);
    DisplayEndpointsButton = SettingToggle(1000, 178, 255, 22, "DisplayEndpoints");
    colourColumn(1035, 205, "Endpoints", EndpointsHueSlider, EndpointsSatSlider, EndpointsValSlider);
    NormalsLengthSlider = SettingSlider(735, 290, 255, "NormalsLength");
    EndPointSizeSlider = SettingSlider(1000, 290, 255, "EndPointSize");
    DisplayBBoxButton = SettingToggle(735, 320, 255, 22, "DisplayBBox");
    HighlightSlider = SettingSlider(1000, 335, 255, "Highlight");
    Fl_Group::current()->end();

    Frame(725, 390, 540, 230, "GCode rendering");
    DisplayGCodeButton = SettingToggle(735, 410, 255, 22, "DisplayGCode");
    LuminanceShowsSpeedButton = SettingToggle(1000, 410, 255, 22, "LuminanceShowsSpeed");
    // A column from 765 ends at 765 + 220 = 985, which leaves 50 pixels for the left-hand labels
    // of the column at 1035.
    colourColumn(765, 440, "GCodeExtrude", GCodeExtrudeHueSlider, GCodeExtrudeSatSlider, GCodeExtrudeValSlider);
    colourColumn(1035, 440, "GCodeMove", GCodeMoveHueSlider, GCodeMoveSatSlider, GCodeMoveValSlider);
    GCodeDrawStartSlider = rangeSlider(512, "GCodeDrawStart");
    GCodeDrawEndSlider = rangeSlider(537, "GCodeDrawEnd");
    AsCommand(Button(735, 565, 255, 22, "Crop Range"), Command::CropRange);
    AsCommand(Button(1000, 565, 255, 22, "Reset crop range"), Command::ResetCropRange);
    GCodeDrawLayerSlider = SettingSlider(765, 593, 360, "GCodeDrawLayer");
    GCodeDrawLayerSlider->align(FL_ALIGN_LEFT);
    GCodeDrawLayerSlider->labelsize(12);
    GCodeDrawOneLayerButton = AsSettingControl(new Fl_Check_Button(1135, 593, 120, 20), "GCodeDrawOneLayer");
    GCodeDrawOneLayerButton->labelsize(12);
    Fl_Group::current()->end();

    Frame(725, 628, 540, 95, "Layer preview");
    DisplayCuttingPlaneButton = SettingToggle(735, 648, 170, 22, "DisplayCuttingPlane");
    DisplayinFillButton = SettingToggle(910, 648, 170, 22, "DisplayinFill");
    DisplayAllLayersButton = SettingToggle(1085, 648, 170, 22, "DisplayAllLayers");
    CuttingPlaneSlider = SettingSlider(735, 693, 515, "CuttingPlaneValue");
    Fl_Group::current()->end();

    Frame(725, 731, 540, 95, "Lights");
    static const char* const enableLabels[] = {"Enable light 0", "Enable light 1", "Enable light 2", "Enable light 3"};
    static const char* const editLabels[] = {"Edit light 0", "Edit light 1", "Edit light 2", "Edit light 3"};
    for (int i = 0; i < 4; ++i) {
        // Lights 0 and 3 start switched on. The index travels in the data pointer itself, so one
        // command serves all four toggles. The step of 132 leaves 5 pixels between them: 735, 867,
        // 999, 1131.
        AsCommand(Toggle(735 + i * 132, 751, 127, 22, enableLabels[i], i == 0 || i == 3), Command::EnableLight,
                  reinterpret_cast<void*>(static_cast<long>(i)));
        Button(735 + i * 132, 781, 127, 22, editLabels[i])->deactivate();
    }
    Fl_Group::current()->end();

    page->end();
}
