// The window's setting controls, made from the table of the settings.
#include <FL/Fl_Button.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Valuator.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <string>

#include "settings/SettingOptions.h"
#include "ui/MainWindow.h"
#include "ui/WidgetMaker.h"

namespace {

// A setting's value in its control: number for a valuator or a button,
// text for a text field.
void ShowValue(Fl_Widget* widget, double number, const std::string& text) {
    // FLTK's sliders and value inputs are valuators and its light button is a button, so three
    // casts cover the setting controls. A button is on for any number but 0, and a widget of
    // another kind is left as it is.
    if (auto* valuator = dynamic_cast<Fl_Valuator*>(widget))
        valuator->value(number);
    else if (auto* button = dynamic_cast<Fl_Button*>(widget))
        button->value(number != 0);
    else if (auto* choice = dynamic_cast<Fl_Input_Choice*>(widget))
        choice->value(text.c_str());
}

}  // namespace

// The missing label and the range 0 to 1 are only starting values; RecordSettingControl puts the
// setting's own in their place.
Fl_Value_Slider* MainWindow::SettingSlider(int x, int y, int w, const char* key) {
    return AsSettingControl(WidgetMaker::Slider(x, y, w, nullptr, 0, 1, 0, 0), key);
}

Fl_Light_Button* MainWindow::SettingToggle(int x, int y, int w, int h, const char* key) {
    return AsSettingControl(WidgetMaker::Toggle(x, y, w, h, nullptr, false), key);
}

Fl_Value_Input* MainWindow::SettingInput(int x, int y, int w, int h, const char* key) {
    return AsSettingControl(WidgetMaker::ValueInput(x, y, w, h, nullptr, 0, 1, 0, 0), key);
}

void MainWindow::RecordSettingControl(Fl_Widget* widget, const char* key) {
    const SettingOption& option = SettingOptionOf(key);
    widget->label(option.label);
    if (option.tooltip) widget->tooltip(option.tooltip);
    if (auto* valuator = dynamic_cast<Fl_Valuator*>(widget)) {
        ValueRange range = option.ControlRange();
        valuator->bounds(range.lowest, range.highest);
        valuator->step(option.step);
    }
    ShowValue(widget, option.DefaultNumber(), option.DefaultText());
    // The pointer to the option is kept, so the table's entry must live as long as this list.
    // ShowSettings refreshes only the controls listed here.
    settingControls.push_back({&option, widget});
}

void MainWindow::ShowSettings(const ProcessController& record) {
    for (const SettingControl& control : settingControls) {
        // Controls of options not marked as filled keep what they show.
        if (!control.option->filled) continue;
        ShowValue(control.widget, control.option->Number(record), control.option->Text(record));
    }
}

void MainWindow::RecordCommandControl(Fl_Widget* widget, Command command, void* data) {
    // The list below holds only the command and the widget, so the data has to be read back from
    // the widget.
    widget->user_data(data);
    commandControls.push_back({command, widget});
}
