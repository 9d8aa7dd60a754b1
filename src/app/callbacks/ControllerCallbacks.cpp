/*
 * Carries out the commands that load, convert and save files, run scripts and limit the range of
 * the layer sliders. A file command asks for the path first and returns on an empty one, so a
 * cancelled dialog changes nothing. After that the work goes to the controller, and the view is
 * redrawn where the result shows.
 */
#include <FL/Fl_Output.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstdlib>

#include "app/ModelViewController.h"
#include "app/callbacks/Callbacks.h"
#include "app/ports/EditorGCodeText.h"
#include "ports/Alerts.h"
#include "ui/MainWindow.h"

namespace Callbacks {

namespace {

// Where this folder does not exist, ChooseFileFrom starts in the current one.
const char* const StlFolder = "C:/code/printed-parts";
const char* const GCodeFolder = "\\";

std::string EditorText(Fl_Text_Editor* editor) { return EditorGCodeText(editor->buffer()).Text(); }

}  // namespace

void LoadStlIntoNewProject(Fl_Widget* widget, void*) {
    std::string path = ChooseFileFrom(StlFolder, "*.stl", false, "Choose STL");
    if (path.empty()) return;
    ModelViewController& controller = ControllerOf(widget);
    // Cleared only after a path was chosen and before the reading, so the new model is the one
    // left in the project.
    controller.project.rfo.Clear();
    controller.gcode = GCode();  // the old project's job is not drawn over the new model
    controller.ReadStl(path);
    controller.RedrawView();
}

void LoadStl(Fl_Widget* widget, void*) {
    std::string path = ChooseFileFrom(StlFolder, "*.stl", false, "Choose STL");
    if (path.empty()) return;
    ModelViewController& controller = ControllerOf(widget);
    controller.ReadStl(path);
    controller.RedrawView();
}

void LoadGCode(Fl_Widget* widget, void*) {
    std::string path = ChooseFileFrom(GCodeFolder, "*.gcode", false, "Choose GCode");
    if (path.empty()) return;
    ModelViewController& controller = ControllerOf(widget);
    // Read returns the problem as text, empty when all went well. The steps below run in both
    // cases, so the file name, layers and estimate are refreshed after a failed read too.
    std::string unread = controller.gcode.Read(path, &controller.Text());
    if (!unread.empty() && controller.AlertsPort())
        controller.AlertsPort()->Alert("Error reading file: " + path + ": " + unread);
    WindowOf(widget).GCodeFileOutput->value(path.c_str());
    controller.ShowGCodeLayers();
    controller.RedrawView();
    controller.ShowEstimate();
}

void Convert(Fl_Widget* widget, void*) { ControllerOf(widget).ConvertToGCode(); }

void SaveGCode(Fl_Widget* widget, void*) {
    std::string path = ChooseFileFrom(GCodeFolder, "*.gcode", true, "Choose GCode filename");
    if (path.empty()) return;
    ModelViewController& controller = ControllerOf(widget);
    SaveResultText(path, controller.Text(), controller.AlertsPort());
    controller.RedrawView();
}

void SaveSettings(Fl_Widget* widget, void*) {
    MainWindow& window = WindowOf(widget);
    ProcessController& settings = SettingsOf(widget);
    // The editors hold their own copies of these texts, so they are taken over before the saving;
    // otherwise the file would get the settings' older texts.
    settings.GCodeStartText = EditorText(window.GCodeStartEditor);
    settings.GCodeLayerText = EditorText(window.GCodeLayerEditor);
    settings.GCodeEndText = EditorText(window.GCodeEndEditor);
    if (!settings.SaveSettings() && ControllerOf(widget).AlertsPort())
        ControllerOf(widget).AlertsPort()->Alert("Settings not saved: " + settings.saveProblem);
}

void RunLua(Fl_Widget* widget, void*) {
    ControllerOf(widget).RunScript(EditorText(WindowOf(widget).LuaEditor));
}

void CropRange(Fl_Widget* widget, void*) {
    MainWindow& window = WindowOf(widget);
    // Both values are read before either slider changes, and both sliders get the same range. With
    // the start at 0.2 and the end at 0.6, each then runs from 0.2 to 0.6, which gives finer steps
    // of the mouse within that part.
    float from = static_cast<float>(window.GCodeDrawStartSlider->value());
    float to = static_cast<float>(window.GCodeDrawEndSlider->value());
    for (Fl_Slider* slider : {window.GCodeDrawStartSlider, window.GCodeDrawEndSlider}) {
        slider->bounds(from, to);
        slider->redraw();
    }
}

void ResetCropRange(Fl_Widget* widget, void*) {
    MainWindow& window = WindowOf(widget);
    for (Fl_Slider* slider : {window.GCodeDrawStartSlider, window.GCodeDrawEndSlider}) {
        // Only the range goes back to 0 to 1. FLTK's bounds() does not touch the value, so the
        // chosen start and end stay.
        slider->bounds(0, 1);
        slider->redraw();
    }
}

}  // namespace Callbacks
