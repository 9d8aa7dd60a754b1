#pragma once

#include <FL/Fl_Widget.H>

#include <string>

#include "settings/ProcessController.h"
#include "ui/Command.h"

class MainWindow;
class ModelViewController;

// What the window's controls do when they fire.  Every callback finds the
// main window by walking up from the widget that fired to the top window and
// taking its user data, and the controller as the window's View.
namespace Callbacks {

MainWindow& WindowOf(Fl_Widget* widget);
ModelViewController& ControllerOf(Fl_Widget* widget);
ProcessController& SettingsOf(Fl_Widget* widget);
void RedrawView(Fl_Widget* widget);

// The writer of every setting control (settings/SettingOptions.h): the
// control's value into its setting as the table's field takes it, then,
// when the table says so, a redraw of the view.  The control's user data is
// its SettingOption.
void WriteSetting(Fl_Widget* widget, void* option);

// Toggle buttons hold their state as value() too (non-zero when on).
int ButtonValue(Fl_Widget* widget);

// Setting writers with a further step; the user data of those of a setting
// is its SettingOption, as for WriteSetting.
void EnableAcceleration(Fl_Widget* widget, void*);
void TemperatureReading(Fl_Widget* widget, void*);
void SerialSpeed(Fl_Widget* widget, void*);
void PortName(Fl_Widget* widget, void*);
void ShrinkFast(Fl_Widget* widget, void*);
void ShrinkNice(Fl_Widget* widget, void*);
// Loads the chosen printer profile into the settings and refreshes every
// control; a profile that cannot be loaded is alerted.
void PrinterProfile(Fl_Widget* widget, void*);
void PrintMargin(Fl_Widget* widget, void* option);
void EnableLight(Fl_Widget* widget, void* index);
void Debug(Fl_Widget* widget, void*);
// The log settings reach the connection at once, also during a print.
void KeepLines(Fl_Widget* widget, void*);
void FileLogging(Fl_Widget* widget, void*);
void ExtruderSpeed(Fl_Widget* widget, void*);
void ExtruderLength(Fl_Widget* widget, void*);
void Reverse(Fl_Widget* widget, void*);
void RedrawOnly(Fl_Widget* widget, void*);

// Project commands.
void Translate(Fl_Widget* widget, void* axis);       // axis: "X", "Y" or "Z"
void RotateByValue(Fl_Widget* widget, void* axis);   // axis: 0, 1 or 2
void RotateQuarter(Fl_Widget* widget, void* axis);   // axis: 0, 1 or 2
void ObjectName(Fl_Widget* widget, void*);
void FileLocation(Fl_Widget* widget, void*);
void FileType(Fl_Widget* widget, void*);
void FileMaterial(Fl_Widget* widget, void*);
void NewObject(Fl_Widget* widget, void*);
void DeleteSelected(Fl_Widget* widget, void*);
void Duplicate(Fl_Widget* widget, void*);
void SaveRfo(Fl_Widget* widget, void*);
void LoadRfo(Fl_Widget* widget, void*);
void AutoRotate(Fl_Widget* widget, void*);

// Controller commands.
void LoadStlIntoNewProject(Fl_Widget* widget, void*);
void LoadStl(Fl_Widget* widget, void*);
void LoadGCode(Fl_Widget* widget, void*);
void Convert(Fl_Widget* widget, void*);
void SaveGCode(Fl_Widget* widget, void*);
void SaveSettings(Fl_Widget* widget, void*);
void RunLua(Fl_Widget* widget, void*);
void CropRange(Fl_Widget* widget, void*);
void ResetCropRange(Fl_Widget* widget, void*);

// Printer commands.
void Connect(Fl_Widget* widget, void*);
void PrintFromSimple(Fl_Widget* widget, void*);
void PrintOrRestart(Fl_Widget* widget, void*);
void PauseOrContinue(Fl_Widget* widget, void*);
void Kick(Fl_Widget* widget, void*);
void Power(Fl_Widget* widget, void*);
void FanOn(Fl_Widget* widget, void*);
void FanVoltage(Fl_Widget* widget, void*);
void Feedback(Fl_Widget* widget, void* flag);  // flag: 4 errors, 2 info, 1 echo
void Heat(Fl_Widget* widget, void*);
void BedHeat(Fl_Widget* widget, void*);  // with the "Bed target" value
void SpeedPercent(Fl_Widget* widget, void*);
void FlowPercent(Fl_Widget* widget, void*);
void MotorsOff(Fl_Widget* widget, void*);
void RunExtruder(Fl_Widget* widget, void*);
void Home(Fl_Widget* widget, void* axis);          // "X", "Y", "Z" or "ALL"
void Jog(Fl_Widget* widget, void* axis);           // the button's label is the distance
void GoTo(Fl_Widget* widget, void* axis);
void CustomButton(Fl_Widget* widget, void* number);  // 1 to 20
void SelectCustomButton(Fl_Widget* widget, void*);
void SaveCustomButton(Fl_Widget* widget, void*);
void TestCustomButton(Fl_Widget* widget, void*);
void SendLine(Fl_Widget* widget, void*);

// The callback of each command of the window.
Fl_Callback* CommandCallback(Command command);

// Gives every control of the window its callback: each setting control its
// setting's writer, each other control its command's.
void WireControls(MainWindow& window);

// The file dialog every chooser goes through: the chosen path, or empty.
using FileChooser = std::string (*)(const char* folder, const char* pattern, bool newFile, const char* title);
extern FileChooser ChooseFile;
// ChooseFile in the folder when it exists, else in the current folder (the
// choosers' own folders are Windows paths).
std::string ChooseFileFrom(const char* folder, const char* pattern, bool newFile, const char* title);

}  // namespace Callbacks
