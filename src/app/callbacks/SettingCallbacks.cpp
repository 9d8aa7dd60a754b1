/*
 * Carries changes of the settings controls into the settings, the controller and the printer, then
 * refreshes whatever depends on them. WriteSetting is the general route: the user data points at a
 * SettingOption that knows which setting to write and whether the view must be redrawn. The other
 * callbacks handle controls with side effects, such as a paired button, a dependent slider, a live
 * printer or the serial log. In these the new value is stored first and the refresh follows,
 * because the refresh calls are not handed the value.
 */
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Value_Slider.H>

#include "app/ModelViewController.h"
#include "app/callbacks/Callbacks.h"
#include "ports/Alerts.h"
#include "printer/PrintController.h"
#include "settings/SettingOptions.h"
#include "ui/MainWindow.h"

namespace Callbacks {

namespace {

double Value(Fl_Widget* widget) { return static_cast<Fl_Valuator*>(widget)->value(); }

// The user data must point at a SettingOption that lives as long as the widget can fire, since
// only the address is held.
const SettingOption& OptionOf(void* option) { return *static_cast<const SettingOption*>(option); }

}  // namespace

void WriteSetting(Fl_Widget* widget, void* option) {
    const SettingOption& setting = OptionOf(option);
    // One callback serves sliders and buttons: the cast gives null for a widget that is no
    // valuator, and its state is then read as a button's.
    auto* valuator = dynamic_cast<Fl_Valuator*>(widget);
    setting.SetNumber(SettingsOf(widget), valuator ? valuator->value() : ButtonValue(widget));
    if (setting.change == OnChange::WriteAndRedraw) RedrawView(widget);
}

void EnableAcceleration(Fl_Widget* widget, void* option) {
    WriteSetting(widget, option);
    // The distance slider can be used only while acceleration is on, so its state follows the
    // button after each change.
    Fl_Widget* distance = WindowOf(widget).DistanceToReachFullSpeedSlider;
    if (ButtonValue(widget))
        distance->activate();
    else
        distance->deactivate();
}

void TemperatureReading(Fl_Widget* widget, void*) {
    bool on = ButtonValue(widget) != 0;
    ModelViewController& controller = ControllerOf(widget);
    // With a printer the switch goes straight to it; without one it is kept in the process
    // settings instead.
    if (controller.Printer())
        controller.Printer()->SetTempReading(on);
    else
        controller.process.TempReadingEnabled = on;
}

void SerialSpeed(Fl_Widget* widget, void*) {
    ModelViewController& controller = ControllerOf(widget);
    controller.process.m_iSerialSpeed = static_cast<int>(Value(widget));
    // Other controls may show the same setting, so the controls are set again from the stored
    // value.
    controller.SettingsToControls();
}

void PortName(Fl_Widget* widget, void*) {
    ControllerOf(widget).SetPortName(static_cast<Fl_Input_Choice*>(widget)->value());
}

void ShrinkFast(Fl_Widget* widget, void*) {
    // The two shrink buttons act as a pair. Switching one off changes nothing here; only switching
    // one on picks the quality and clears the other.
    if (!ButtonValue(widget)) return;
    SettingsOf(widget).ShrinkQuality = 0;
    RedrawView(widget);
    // Setting a button's value in FLTK does not run its callback, so clearing the partner does not
    // call back into this pair.
    WindowOf(widget).ShrinkNiceButton->value(0);
}

void ShrinkNice(Fl_Widget* widget, void*) {
    if (!ButtonValue(widget)) return;
    SettingsOf(widget).ShrinkQuality = 1;
    RedrawView(widget);
    WindowOf(widget).ShrinkFastButton->value(0);
}

void PrinterProfile(Fl_Widget* widget, void*) {
    const Fl_Menu_Item* chosen = static_cast<Fl_Choice*>(widget)->mvalue();
    // FLTK gives a null item when nothing has been picked, and an item may lack a label; neither
    // names a profile.
    if (!chosen || !chosen->label()) return;
    ModelViewController& controller = ControllerOf(widget);
    std::string name = chosen->label();
    // A failed load returns before the controls, the serial log and the view are refreshed. The
    // alert is shown only when there is an alerts port, which may be null.
    if (!controller.process.LoadProfile(name)) {
        if (controller.AlertsPort())
            controller.AlertsPort()->Alert("Printer profile " + name +
                                           " not loaded: " + controller.process.profileProblem);
        return;
    }
    controller.SettingsToControls();
    controller.serial.LogSettingsChanged();
    controller.RedrawView();
    // A load that succeeded can still have problems to tell, and they are reported after the
    // controls show the new profile.
    if (controller.AlertsPort()) controller.SayLoadProblems();
}

void PrintMargin(Fl_Widget* widget, void* option) {
    static const char* const axes[] = {"X", "Y", "Z"};
    // The option must hold a VectorAxis, or std::get throws, and its axis must be 0 to 2 to stay
    // inside the table; 1 gives "Y".
    int axis = std::get<VectorAxis>(OptionOf(option).member).axis;
    ControllerOf(widget).SetPrintMargin(axes[axis], static_cast<float>(Value(widget)));
}

void EnableLight(Fl_Widget* widget, void* index) {
    ModelViewController& view = ControllerOf(widget);
    int light = static_cast<int>(reinterpret_cast<long>(index));
    // The index comes from user data and selects one of four lights, so anything outside 0 to 3 is
    // dropped before it reaches the array.
    if (light < 0 || light > 3) return;
    bool on = ButtonValue(widget) != 0;
    view.lights[light].enabled = on;
    // OpenGL calls need a current context, which a window has only once it is shown. Before that,
    // just the flag is stored.
    if (view.shown()) {
        view.make_current();
        view.lights[light].SetEnabled(on);
    }
    view.RedrawView();
}

void Debug(Fl_Widget* widget, void*) {
    MainWindow& window = WindowOf(widget);
    if (ButtonValue(widget)) {
        window.DisplayDebuginFillButton->show();
        window.ExamineSlider->show();
    } else {
        window.DisplayDebuginFillButton->hide();
        window.ExamineSlider->hide();
    }
    RedrawView(widget);
}

void KeepLines(Fl_Widget* widget, void*) {
    // The value passes through float, which holds whole numbers exactly up to 16777216, and the
    // fraction is then cut off.
    SettingsOf(widget).LogLinesKept = static_cast<int>(static_cast<float>(Value(widget)));
    ControllerOf(widget).serial.LogSettingsChanged();
}

void FileLogging(Fl_Widget* widget, void*) {
    SettingsOf(widget).FileLogginEnabled = ButtonValue(widget) != 0;
    ControllerOf(widget).serial.LogSettingsChanged();
}

void ExtruderSpeed(Fl_Widget* widget, void*) {
    // Without a printer the new value is dropped, not kept for later; the length and direction
    // callbacks below do the same.
    if (PrintController* printer = ControllerOf(widget).Printer()) printer->extruderSpeed = static_cast<int>(Value(widget));
}

void ExtruderLength(Fl_Widget* widget, void*) {
    if (PrintController* printer = ControllerOf(widget).Printer()) printer->extrudeLength = static_cast<int>(Value(widget));
}

void Reverse(Fl_Widget* widget, void*) {
    // The button means reverse and the field means forward, so the state is inverted: pressed
    // stores false.
    if (PrintController* printer = ControllerOf(widget).Printer()) printer->extrudeForward = ButtonValue(widget) == 0;
}

void RedrawOnly(Fl_Widget* widget, void*) { RedrawView(widget); }

}  // namespace Callbacks
