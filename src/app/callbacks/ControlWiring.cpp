/*
 * Decides which callback each control of the window fires and attaches it. Setting controls are
 * looked up by their setting's key, first among those with a further step, then by the kind of
 * change their option names. Command controls are mapped by a switch over the Command values.
 * WireControls runs both over the lists the window holds, so a control has to be in one of these
 * lists before it is called.
 */
#include "app/callbacks/Callbacks.h"
#include "settings/SettingOptions.h"
#include "ui/MainWindow.h"

namespace Callbacks {

namespace {

// Ties a setting's key to the callback its control gets. A widget has one callback, so this one
// replaces WriteSetting instead of following it, and storing the value is left to it.
struct FurtherStep {
    const char* key;
    Fl_Callback* callback;
};

// The setting controls whose change does more than the table's writer.
const FurtherStep kFurtherSteps[] = {
    {"EnableAcceleration", EnableAcceleration},
    {"TempReadingEnabled", TemperatureReading},
    {"m_iSerialSpeed", SerialSpeed},
    {"m_sPortName", PortName},
    {"ShrinkFast", ShrinkFast},
    {"ShrinkNice", ShrinkNice},
    {"PrintMargin.x", PrintMargin},
    {"PrintMargin.y", PrintMargin},
    {"PrintMargin.z", PrintMargin},
    {"DisplayDebug", Debug},
    {"LogLinesKept", KeepLines},
    {"FileLogginEnabled", FileLogging},
};

// Nothing for a control that only shows its setting.
Fl_Callback* SettingCallback(const SettingOption& option) {
    // This table comes before the option's own kind of change, so a setting listed here gets its
    // callback even if it is marked as Show. A key that matches no option has no effect and gives
    // no message.
    for (const FurtherStep& step : kFurtherSteps)
        if (option.key == step.key) return step.callback;
    return option.change == OnChange::Show ? nullptr : WriteSetting;
}

}  // namespace

// Kept without a default case, so that compilers which check switches over enums can warn when a
// new command has no line here.
Fl_Callback* CommandCallback(Command command) {
    switch (command) {
        case Command::PrinterProfile: return PrinterProfile;
        case Command::EnableLight: return EnableLight;
        case Command::ExtruderSpeed: return ExtruderSpeed;
        case Command::ExtruderLength: return ExtruderLength;
        case Command::Reverse: return Reverse;
        case Command::RedrawOnly: return RedrawOnly;
        case Command::Translate: return Translate;
        case Command::RotateByValue: return RotateByValue;
        case Command::RotateQuarter: return RotateQuarter;
        case Command::ObjectName: return ObjectName;
        case Command::FileLocation: return FileLocation;
        case Command::FileType: return FileType;
        case Command::FileMaterial: return FileMaterial;
        case Command::NewObject: return NewObject;
        case Command::DeleteSelected: return DeleteSelected;
        case Command::Duplicate: return Duplicate;
        case Command::SaveRfo: return SaveRfo;
        case Command::LoadRfo: return LoadRfo;
        case Command::AutoRotate: return AutoRotate;
        case Command::LoadStlIntoNewProject: return LoadStlIntoNewProject;
        case Command::LoadStl: return LoadStl;
        case Command::LoadGCode: return LoadGCode;
        case Command::Convert: return Convert;
        case Command::SaveGCode: return SaveGCode;
        case Command::SaveSettings: return SaveSettings;
        case Command::RunLua: return RunLua;
        case Command::CropRange: return CropRange;
        case Command::ResetCropRange: return ResetCropRange;
        case Command::Connect: return Connect;
        case Command::PrintFromSimple: return PrintFromSimple;
        case Command::PrintOrRestart: return PrintOrRestart;
        case Command::PauseOrContinue: return PauseOrContinue;
        case Command::Kick: return Kick;
        case Command::Power: return Power;
        case Command::FanOn: return FanOn;
        case Command::FanVoltage: return FanVoltage;
        case Command::Feedback: return Feedback;
        case Command::Heat: return Heat;
        case Command::BedHeat: return BedHeat;
        case Command::SpeedPercent: return SpeedPercent;
        case Command::FlowPercent: return FlowPercent;
        case Command::MotorsOff: return MotorsOff;
        case Command::RunExtruder: return RunExtruder;
        case Command::Home: return Home;
        case Command::Jog: return Jog;
        case Command::GoTo: return GoTo;
        case Command::CustomButton: return CustomButton;
        case Command::SelectCustomButton: return SelectCustomButton;
        case Command::SaveCustomButton: return SaveCustomButton;
        case Command::TestCustomButton: return TestCustomButton;
        case Command::SendLine: return SendLine;
    }
    // Reached only by a value that no case names; the control then gets a harmless callback
    // instead of a null one.
    return RedrawOnly;
}

void WireControls(MainWindow& window) {
    // A null result skips the call, so a control that only shows its setting keeps the callback it
    // had. The option goes along as user data, which is how one WriteSetting can serve many
    // controls. FLTK takes user data as a plain void pointer, so the const must be cast away, and
    // callbacks should only read the option.
    for (const MainWindow::SettingControl& control : window.settingControls)
        if (Fl_Callback* callback = SettingCallback(*control.option))
            control.widget->callback(callback, const_cast<SettingOption*>(control.option));
    // Sets the callback alone and leaves the widget's user data as it was, so an axis, flag or
    // number stored there still reaches the command. Passing a second argument here would
    // overwrite it.
    for (const MainWindow::CommandControl& control : window.commandControls)
        control.widget->callback(CommandCallback(control.command));
}

}  // namespace Callbacks
