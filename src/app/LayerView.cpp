/*
 * Keeps the chosen G-code layer and its slider in step with the commands. The layer count is found
 * afresh from the commands on each call, and the choice itself lives in the settings.
 */
#include <FL/Fl_Value_Slider.H>

#include <algorithm>

#include "app/ModelViewController.h"
#include "gcode/GCodeLayers.h"
#include "ui/MainWindow.h"

void ModelViewController::ShowGCodeLayers() {
    int count = static_cast<int>(FindLayers(gcode.Commands).size());
    // With 12 layers a stored 20 becomes 12; with none it becomes 0.
    process.GCodeDrawLayer = std::clamp(process.GCodeDrawLayer, 0, count);
    ShowLayerSlider(count);
}

void ModelViewController::StepLayer(int step) {
    int count = static_cast<int>(FindLayers(gcode.Commands).size());
    int layer = SteppedLayer(process.GCodeDrawLayer, step, count);
    // At either end nothing changes, so the redraw is spared.
    if (layer == process.GCodeDrawLayer) return;
    process.GCodeDrawLayer = layer;
    ShowLayerSlider(count);
    RedrawView();
}

// Its value 0 draws the whole job; without layers there is nothing to choose.
void ModelViewController::ShowLayerSlider(int layerCount) {
    if (!gui || !gui->GCodeDrawLayerSlider) return;
    Fl_Value_Slider* slider = gui->GCodeDrawLayerSlider;
    slider->bounds(0, layerCount);
    slider->value(process.GCodeDrawLayer);
    if (layerCount > 0)
        slider->activate();
    else
        slider->deactivate();
}
