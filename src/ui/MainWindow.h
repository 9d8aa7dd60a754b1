#pragma once

#include <functional>
#include <vector>

#include "ui/Command.h"

class Fl_Box;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Double_Window;
class Fl_Group;
class Fl_Input;
class Fl_Input_Choice;
class Fl_Light_Button;
class Fl_Multi_Browser;
class Fl_Multiline_Output;
class Fl_Output;
class Fl_Progress;
class Fl_Slider;
class Fl_Tabs;
class Fl_Text_Editor;
class Fl_Value_Input;
class Fl_Value_Slider;
class Fl_Widget;
class ObjectTreeWidget;
class TemperatureGraph;
class ProcessController;
struct SettingOption;

// The program's one top-level window: the 3D view on the left, the progress
// bar above it, and the tab set of nine pages on the right.  The constructor
// builds every widget, page by page and group by group; the members are the
// widgets other code reads or writes.  Groups own their children.  The
// window only shows: the program gives the controls their callbacks, each
// setting control by its setting, each other control by its command.
class MainWindow {
public:
    static constexpr int CustomButtonCount = 20;

    // Makes the 3D view at the place and with the label given, its own
    // children ended.
    using ViewMaker = std::function<Fl_Widget*(int x, int y, int w, int h, const char* label)>;

    explicit MainWindow(const ViewMaker& makeView);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    Fl_Double_Window* window = nullptr;

    Fl_Widget* View = nullptr;

    // The controls of the settings (settings/SettingOptions.h), in building
    // order; a setting may have more than one.
    struct SettingControl {
        const SettingOption* option;
        Fl_Widget* widget;
    };
    std::vector<SettingControl> settingControls;
    // The other controls that act, in building order.
    struct CommandControl {
        Command command;
        Fl_Widget* widget;
    };
    std::vector<CommandControl> commandControls;

    // Every setting control shows its setting's value in record.
    void ShowSettings(const ProcessController& record);

    // Controls of the setting key, made with the label, range, step,
    // tooltip and value (the default) the table gives it, and recorded.
    Fl_Value_Slider* SettingSlider(int x, int y, int w, const char* key);
    Fl_Light_Button* SettingToggle(int x, int y, int w, int h, const char* key);
    Fl_Value_Input* SettingInput(int x, int y, int w, int h, const char* key);
    // Any other widget made the control of the setting key the same way.
    template <class Widget>
    Widget* AsSettingControl(Widget* widget, const char* key) {
        RecordSettingControl(widget, key);
        return widget;
    }
    // Records widget as running command; data becomes its user data.
    template <class Widget>
    Widget* AsCommand(Widget* widget, Command command, void* data = nullptr) {
        RecordCommandControl(widget, command, data);
        return widget;
    }
    Fl_Tabs* MainTabs = nullptr;
    Fl_Progress* ProgressBar = nullptr;
    // Connection, temperatures, job and the printer's last news, along the
    // bottom of the window (the controller writes it).
    static constexpr int StatusLineHeight = 25;
    Fl_Output* StatusLine = nullptr;

    // "Simple"
    Fl_Light_Button* SimpleConnectButton = nullptr;
    // How connecting went, in words, under the toggle.
    Fl_Box* SimpleConnectionStatus = nullptr;
    Fl_Input_Choice* SimplePortChoice = nullptr;
    Fl_Value_Input* SimpleSerialSpeed = nullptr;
    // The estimate of the G-code, under "Load GCode" (also on the "GCode" page).
    Fl_Multiline_Output* SimpleEstimateOutput = nullptr;

    // "Input file"
    Fl_Light_Button* FixSTLButton = nullptr;
    ObjectTreeWidget* RFOBrowser = nullptr;
    Fl_Value_Input *TranslateX = nullptr, *TranslateY = nullptr, *TranslateZ = nullptr;
    Fl_Value_Input *RotateX = nullptr, *RotateY = nullptr, *RotateZ = nullptr;
    Fl_Value_Input *ScaleX = nullptr, *ScaleY = nullptr, *ScaleZ = nullptr;
    Fl_Light_Button* ScaleAllAxis = nullptr;
    Fl_Input* ObjectNameInput = nullptr;
    Fl_Input* FileLocationInput = nullptr;
    Fl_Input* FileTypeInput = nullptr;
    Fl_Input* FileMaterialInput = nullptr;
    Fl_Button* AutoRotateButton = nullptr;
    Fl_Button *RotateXButton = nullptr, *RotateYButton = nullptr, *RotateZButton = nullptr;

    // "Printer definition"
    Fl_Group* PrinterDefinitionTab = nullptr;
    Fl_Value_Input *VolumeX = nullptr, *VolumeY = nullptr, *VolumeZ = nullptr;
    Fl_Value_Input *MarginX = nullptr, *MarginY = nullptr, *MarginZ = nullptr;
    Fl_Light_Button* UseIncrementalEcodeButton = nullptr;
    Fl_Light_Button* Use3DGcodeButton = nullptr;
    Fl_Value_Slider* ExtrudedMaterialWidthSlider = nullptr;
    Fl_Value_Slider* ExtrusionFactorSlider = nullptr;
    Fl_Value_Slider* LayerThicknessSlider = nullptr;
    Fl_Light_Button* ShrinkFastButton = nullptr;
    Fl_Light_Button* ShrinkNiceButton = nullptr;
    Fl_Value_Slider* MinPrintSpeedXYSlider = nullptr;
    Fl_Value_Slider* MaxPrintSpeedXYSlider = nullptr;
    Fl_Value_Slider* MinPrintSpeedZSlider = nullptr;
    Fl_Value_Slider* MaxPrintSpeedZSlider = nullptr;
    Fl_Light_Button* EnableAccelerationButton = nullptr;
    Fl_Value_Slider* DistanceToReachFullSpeedSlider = nullptr;
    Fl_Choice* PrinterProfileChoice = nullptr;
    Fl_Input_Choice* PortChoice = nullptr;
    Fl_Value_Input* SerialSpeedInput = nullptr;

    // "Infill"
    Fl_Light_Button* ShellOnlyButton = nullptr;
    Fl_Value_Slider* ShellCountSlider = nullptr;
    Fl_Value_Slider* InfillRotationSlider = nullptr;
    Fl_Value_Slider* InfillRotationPrLayerSlider = nullptr;
    Fl_Value_Slider* InfillDistanceSlider = nullptr;

    // "Raft"
    Fl_Light_Button* RaftEnableButton = nullptr;
    Fl_Light_Button* RaftPreviewButton = nullptr;
    Fl_Value_Slider* RaftSizeSlider = nullptr;
    Fl_Value_Slider* RaftBaseLayerCountSlider = nullptr;
    Fl_Value_Slider* RaftMaterialPrDistanceRatioSlider = nullptr;
    Fl_Value_Slider* RaftRotationSlider = nullptr;
    Fl_Value_Slider* RaftBaseDistanceSlider = nullptr;
    Fl_Value_Slider* RaftBaseThicknessSlider = nullptr;
    Fl_Value_Slider* RaftBaseTemperatureSlider = nullptr;
    Fl_Value_Slider* RaftInterfaceLayerCountSlider = nullptr;
    Fl_Value_Slider* RaftInterfaceMaterialPrDistanceRatioSlider = nullptr;
    Fl_Value_Slider* RaftRotationPrLayerSlider = nullptr;
    Fl_Value_Slider* RaftInterfaceDistanceSlider = nullptr;
    Fl_Value_Slider* RaftInterfaceThicknessSlider = nullptr;
    Fl_Value_Slider* RaftInterfaceTemperatureSlider = nullptr;

    // "GCode"
    Fl_Output* GCodeFileOutput = nullptr;
    Fl_Multiline_Output* GCodeEstimateOutput = nullptr;  // under the editors
    Fl_Text_Editor* GCodeStartEditor = nullptr;
    Fl_Text_Editor* GCodeLayerEditor = nullptr;
    Fl_Text_Editor* GCodeEndEditor = nullptr;
    Fl_Text_Editor* GCodeResultEditor = nullptr;

    // "Rendering"
    Fl_Light_Button* DisplayPolygonsButton = nullptr;
    Fl_Value_Slider *PolygonHueSlider = nullptr, *PolygonSatSlider = nullptr, *PolygonValSlider = nullptr;
    Fl_Value_Slider* PolygonOpasitySlider = nullptr;
    Fl_Light_Button* DisplayWireframeButton = nullptr;
    Fl_Light_Button* ShadedButton = nullptr;
    Fl_Value_Slider *WireframeHueSlider = nullptr, *WireframeSatSlider = nullptr, *WireframeValSlider = nullptr;
    Fl_Light_Button* DisplayNormalsButton = nullptr;
    Fl_Value_Slider *NormalsHueSlider = nullptr, *NormalsSatSlider = nullptr, *NormalsValSlider = nullptr;
    Fl_Light_Button* DisplayEndpointsButton = nullptr;
    Fl_Value_Slider *EndpointsHueSlider = nullptr, *EndpointsSatSlider = nullptr, *EndpointsValSlider = nullptr;
    Fl_Value_Slider* NormalsLengthSlider = nullptr;
    Fl_Value_Slider* EndPointSizeSlider = nullptr;
    Fl_Light_Button* DisplayBBoxButton = nullptr;
    Fl_Value_Slider* HighlightSlider = nullptr;
    Fl_Light_Button* DisplayGCodeButton = nullptr;
    Fl_Light_Button* LuminanceShowsSpeedButton = nullptr;
    Fl_Value_Slider *GCodeExtrudeHueSlider = nullptr, *GCodeExtrudeSatSlider = nullptr,
                    *GCodeExtrudeValSlider = nullptr;
    Fl_Value_Slider *GCodeMoveHueSlider = nullptr, *GCodeMoveSatSlider = nullptr, *GCodeMoveValSlider = nullptr;
    Fl_Slider* GCodeDrawStartSlider = nullptr;
    Fl_Slider* GCodeDrawEndSlider = nullptr;
    // The layer view: 0 to the G-code's layer count (ModelViewController::ShowGCodeLayers).
    Fl_Value_Slider* GCodeDrawLayerSlider = nullptr;
    Fl_Check_Button* GCodeDrawOneLayerButton = nullptr;
    Fl_Light_Button* DisplayCuttingPlaneButton = nullptr;
    Fl_Light_Button* DisplayinFillButton = nullptr;
    Fl_Light_Button* DisplayAllLayersButton = nullptr;
    Fl_Value_Slider* CuttingPlaneSlider = nullptr;

    // "Print"
    Fl_Group* PrintTab = nullptr;
    Fl_Light_Button* ConnectButton = nullptr;
    Fl_Light_Button* PrintButton = nullptr;
    Fl_Light_Button* PauseButton = nullptr;
    Fl_Button* KickButton = nullptr;
    // How far the job is, with its times, beside the group's title (the
    // controller writes it).
    Fl_Output* PrintJobOutput = nullptr;
    Fl_Light_Button* FanOnButton = nullptr;
    Fl_Value_Slider* FanVoltageSlider = nullptr;
    Fl_Input* GCodeLineInput = nullptr;
    Fl_Multi_Browser* CommunicationLog = nullptr;
    Fl_Multi_Browser* ErrorLog = nullptr;
    Fl_Multi_Browser* EchoLog = nullptr;
    Fl_Value_Input *PositionX = nullptr, *PositionY = nullptr, *PositionZ = nullptr;
    Fl_Value_Slider* TempUpdateSpeedSlider = nullptr;
    Fl_Light_Button* TempReadingButton = nullptr;
    Fl_Light_Button* HeatButton = nullptr;
    Fl_Output* CurrentTempOutput = nullptr;
    Fl_Value_Input* TargetTempInput = nullptr;
    Fl_Light_Button* BedHeatButton = nullptr;
    Fl_Output* CurrentBedTempOutput = nullptr;
    Fl_Value_Input* BedTargetInput = nullptr;
    Fl_Button* MotorsOffButton = nullptr;
    Fl_Light_Button* RunExtruderButton = nullptr;
    Fl_Light_Button* ReverseButton = nullptr;
    Fl_Value_Slider* DownstreamSpeedSlider = nullptr;
    Fl_Light_Button* AutoScrollButton = nullptr;
    Fl_Value_Slider* KeepLinesSlider = nullptr;
    Fl_Light_Button* FileLoggingButton = nullptr;
    Fl_Light_Button* ClearLogsOnPrintButton = nullptr;
    Fl_Button* CustomButtons[CustomButtonCount] = {};  // entry n-1 is "Custom button n"
    Fl_Value_Slider* CustomButtonSelector = nullptr;
    Fl_Input* CustomButtonLabelInput = nullptr;
    Fl_Text_Editor* CustomButtonGCodeEditor = nullptr;
    // The inner page "Temperature": the graph and the firmware's speed and flow overrides.
    Fl_Group* TemperaturePage = nullptr;
    TemperatureGraph* TemperatureGraphWidget = nullptr;
    Fl_Value_Slider* SpeedPercentSlider = nullptr;
    Fl_Value_Slider* FlowPercentSlider = nullptr;
    Fl_Light_Button* DebugButton = nullptr;
    Fl_Light_Button* DisplayDebuginFillButton = nullptr;
    Fl_Light_Button* DrawVertexNumbersButton = nullptr;
    Fl_Light_Button* DrawLineNumbersButton = nullptr;
    Fl_Slider* ExamineSlider = nullptr;

    // "Lua"
    Fl_Button* LuaRunButton = nullptr;
    Fl_Text_Editor* LuaEditor = nullptr;

private:
    void RecordSettingControl(Fl_Widget* widget, const char* key);
    void RecordCommandControl(Fl_Widget* widget, Command command, void* data);

    void BuildSimplePage();
    void BuildInputFilePage();
    void BuildPrinterDefinitionPage();
    void BuildInfillPage();
    void BuildRaftPage();
    void BuildGCodePage();
    void BuildRenderingPage();
    void BuildPrintPage();
    void BuildInteractiveControlPage();
    void BuildCustomButtonsPage();
    void BuildTemperaturePage();
    void BuildLuaPage();
};
