/*
 * Passes the printer controls on to the controller, with each callback reading its value from the
 * widget that fired, a neighbouring control or the user data. Toggles are read after FLTK has
 * flipped them, so their value is the state the user now wants. Two buttons change meaning with
 * their label, which is therefore part of the logic and not just text.
 */
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdlib>
#include <cstring>

#include "app/ModelViewController.h"
#include "app/callbacks/Callbacks.h"
#include "ui/MainWindow.h"

namespace Callbacks {

namespace {

// The cast is unchecked, so this is only for sliders, value inputs and other widgets derived from
// Fl_Valuator.
double Value(Fl_Widget* widget) { return static_cast<Fl_Valuator*>(widget)->value(); }
bool LabelIs(Fl_Widget* widget, const char* text) { return widget->label() && std::strcmp(widget->label(), text) == 0; }

// "M106 S" with the voltage scaled to 0..255 (12 V gives 255), "M107" for 0.
void FanAt(ModelViewController& controller, double voltage) {
    // 21.25 is 255 / 12. The cast drops the fraction, so 6 V gives 127.5 and is sent as 127.
    controller.SetFan(static_cast<int>(voltage * 21.25));
}

}  // namespace

// Switching a toggle off closes the connection; both toggles follow it.
void Connect(Fl_Widget* widget, void*) {
    MainWindow& window = WindowOf(widget);
    bool on = ButtonValue(widget) != 0;
    // Setting value() from code does not fire a callback in FLTK, so the two toggles cannot set
    // each other off.
    window.ConnectButton->value(on);
    window.SimpleConnectButton->value(on);
    ControllerOf(widget).ConnectToPrinter(on);
}

void PrintFromSimple(Fl_Widget* widget, void*) { ControllerOf(widget).Print(); }

void PrintOrRestart(Fl_Widget* widget, void*) {
    // Any label other than exactly "Print" means restart, so whoever renames the button must
    // change this text too.
    if (LabelIs(widget, "Print"))
        ControllerOf(widget).StartPrint();
    else
        ControllerOf(widget).Restart();
}

void PauseOrContinue(Fl_Widget* widget, void*) {
    // As with printing, every label but "Pause" continues the job.
    if (LabelIs(widget, "Pause"))
        ControllerOf(widget).Pause();
    else
        ControllerOf(widget).Continue();
}

void Kick(Fl_Widget* widget, void*) { ControllerOf(widget).Continue(); }

void Power(Fl_Widget* widget, void*) { ControllerOf(widget).SetPower(ButtonValue(widget) != 0); }

void FanOn(Fl_Widget* widget, void*) {
    ModelViewController& controller = ControllerOf(widget);
    if (ButtonValue(widget))
        FanAt(controller, WindowOf(widget).FanVoltageSlider->value());
    else
        controller.SetFan(0);
}

void FanVoltage(Fl_Widget* widget, void*) {
    // Moving the slider also switches the fan on. The button's callback does not fire from this,
    // so the fan is set once, by the next line.
    WindowOf(widget).FanOnButton->value(1);
    FanAt(ControllerOf(widget), Value(widget));
}

void Feedback(Fl_Widget* widget, void* flag) {
    RepRapSerial& serial = ControllerOf(widget).serial;
    // The flag is a number stored in the user data pointer itself, not an address to read from.
    std::uint16_t bit = static_cast<std::uint16_t>(reinterpret_cast<long>(flag));
    std::uint16_t mask = serial.DebugMask();
    // Changes one bit and keeps the others: a mask of 6 with flag 2 switched off becomes 4, and
    // switched on again 6. The mask has to be set before the sending, which takes no level of its
    // own.
    serial.SetDebugMask(ButtonValue(widget) ? mask | bit : mask & ~bit);
    serial.SendDebugLevel();
}

void Heat(Fl_Widget* widget, void*) {
    // The target is read when the button is switched; this callback does not run when the input
    // changes later.
    ControllerOf(widget).SwitchHeat(ButtonValue(widget) != 0,
                                    static_cast<float>(WindowOf(widget).TargetTempInput->value()));
}

void BedHeat(Fl_Widget* widget, void*) {
    ControllerOf(widget).SwitchBedHeat(ButtonValue(widget) != 0,
                                       static_cast<float>(WindowOf(widget).BedTargetInput->value()));
}

// The fraction is cut off, not rounded: 99.7 is passed on as 99.
void SpeedPercent(Fl_Widget* widget, void*) { ControllerOf(widget).SetSpeedPercent(static_cast<int>(Value(widget))); }

void FlowPercent(Fl_Widget* widget, void*) { ControllerOf(widget).SetFlowPercent(static_cast<int>(Value(widget))); }

void MotorsOff(Fl_Widget* widget, void*) { ControllerOf(widget).MotorsOff(); }

void RunExtruder(Fl_Widget* widget, void*) { ControllerOf(widget).RunExtruder(); }

void Home(Fl_Widget* widget, void* axis) { ControllerOf(widget).Home(static_cast<const char*>(axis)); }

void Jog(Fl_Widget* widget, void* axis) {
    // The label is the data here: "-10" moves by -10. strtof stops at the first character that is
    // not part of a number and gives 0 if there is none, so the button needs a label that starts
    // with its distance.
    ControllerOf(widget).Move(static_cast<const char*>(axis), std::strtof(widget->label(), nullptr));
}

void GoTo(Fl_Widget* widget, void* axis) {
    ControllerOf(widget).Goto(static_cast<const char*>(axis), static_cast<float>(Value(widget)));
}

void CustomButton(Fl_Widget* widget, void* number) {
    ControllerOf(widget).SendCustomButton(static_cast<int>(reinterpret_cast<long>(number)));
}

void SelectCustomButton(Fl_Widget* widget, void*) {
    // The control counts from 1, LoadCustomButton from 0, so button 1 is loaded as 0.
    ControllerOf(widget).LoadCustomButton(static_cast<int>(Value(widget)) - 1);
}

void SaveCustomButton(Fl_Widget* widget, void*) { ControllerOf(widget).SaveCustomButton(); }

void TestCustomButton(Fl_Widget* widget, void*) { ControllerOf(widget).TestCustomButton(); }

void SendLine(Fl_Widget* widget, void*) {
    ControllerOf(widget).SendNow(WindowOf(widget).GCodeLineInput->value());
}

}  // namespace Callbacks
