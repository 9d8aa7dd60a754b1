#pragma once

// What the window's controls that are not setting controls do when they
// fire.  The window names each such control's command; the program gives
// the commands their callbacks.  Where a command needs to know which axis,
// light, flag or button fired it, the control's user data says so.
enum class Command {
    // Setting writers that write no setting of the file.
    PrinterProfile,
    EnableLight,     // data: the light, 0 to 3
    ExtruderSpeed,
    ExtruderLength,
    Reverse,
    RedrawOnly,
    // Project commands.
    Translate,       // data: "X", "Y" or "Z"
    RotateByValue,   // data: the axis, 0 to 2
    RotateQuarter,   // data: the axis, 0 to 2
    ObjectName,
    FileLocation,
    FileType,
    FileMaterial,
    NewObject,
    DeleteSelected,
    Duplicate,
    SaveRfo,
    LoadRfo,
    AutoRotate,
    // Controller commands.
    LoadStlIntoNewProject,
    LoadStl,
    LoadGCode,
    Convert,
    SaveGCode,
    SaveSettings,
    RunLua,
    CropRange,
    ResetCropRange,
    // Printer commands.
    Connect,
    PrintFromSimple,
    PrintOrRestart,
    PauseOrContinue,
    Kick,
    Power,
    FanOn,
    FanVoltage,
    Feedback,        // data: 4 errors, 2 info, 1 echo
    Heat,
    BedHeat,
    SpeedPercent,
    FlowPercent,
    MotorsOff,
    RunExtruder,
    Home,            // data: "X", "Y", "Z" or "ALL"
    Jog,             // data: the axis; the button's label is the distance
    GoTo,            // data: the axis
    CustomButton,    // data: 1 to 20
    SelectCustomButton,
    SaveCustomButton,
    TestCustomButton,
    SendLine,
};
