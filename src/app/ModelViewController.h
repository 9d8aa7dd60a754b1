#pragma once

#include <FL/Fl_Gl_Window.H>

#include <memory>
#include <string>

#include "app/view/ArcBall.h"
#include "app/view/ViewLight.h"
#include "gcode/GCode.h"
#include "geometry/Matrix3f.h"
#include "geometry/Matrix4f.h"
#include "geometry/Project.h"
#include "geometry/Vector2f.h"
#include "ports/MemoryObjectTree.h"
#include "printer/RepRapSerial.h"
#include "script/ScriptHost.h"
#include "settings/ProcessController.h"

class Alerts;
class GCodeText;
class PrintButtons;
class PrintController;
class PrinterView;
class WindowPrinterView;
class Progress;
class SelectionInputs;
class Timers;
class GLUquadric;
class MainWindow;

// The program's one controller: the OpenGL window of the 3D view and the
// owner of the program's state, through which every user command runs.
class ModelViewController : public Fl_Gl_Window, public ProjectObserver, public ScriptHost {
public:
    static constexpr double TimerSeconds = 0.25;
    // Tried silently at start-up.
    static constexpr const char* FixedTestPath = "C:/code/printed-parts/z-tensioner_1off.stl";

    ModelViewController(int x, int y, int w, int h, const char* label);
    ~ModelViewController() override;

    RepRapSerial serial;
    // The manual extruder's direction, speed and length live in the print
    // controller (Printer()->extrudeForward, extruderSpeed, extrudeLength).
    GLUquadric* quadric = nullptr;
    Matrix4f viewRotation;
    Matrix3f dragStartRotation;
    Matrix3f dragRotation;
    ArcBall arcball{700, 805};
    Vector2f mousePoint;
    Vector2f panAnchor;
    float zoom = 100;
    // The point the view turns about: half the project's extent after each
    // UpdateProjectBounds, moved by panning in between.
    Vector3f viewCentre{100, 100, 0};
    // Where the last draw or conversion placed the print (PrintOffsetOf the
    // settings then); the camera follows it from the next draw on.
    Vector3f printOffset{10, 10, 0};
    ViewLight lights[4];
    MainWindow* gui = nullptr;
    ProcessController process;
    Project project;
    // The commands the view draws: a conversion's, or a G-code file's.
    GCode gcode;

    // Links the main window: the controller and the connection reach its
    // widgets from now on; the project's tree is the window's.
    void Link(MainWindow* window);

    void ReadStl(const std::string& fileName) override;
    void LoadRFO(const std::string& fileName);
    // Files dropped on the view (a URI list or paths): each model is added
    // as "Load STL" adds it, each project loaded as "Load RFO" loads it;
    // anything else is alerted.
    void LoadDropped(const std::string& dropped);
    void ConvertToGCode() override;
    // Shows the estimate of the G-code text in the window's estimate fields.
    void ShowEstimate();
    // The layer view (LayerView.cpp).  Bounds the layer slider by the
    // G-code's layer count, keeping the layer drawn within it; after every
    // change of the commands.
    void ShowGCodeLayers();
    // One layer up (step > 0) or down (SteppedLayer), shown and drawn.
    void StepLayer(int step);
    // Shows what loading the settings had to replace, if anything.
    void SayLoadProblems();
    void ClearGCode() override;
    void AddText(const std::string& text) override;
    // Runs a Lua script with this controller as `base` (the "Run" button).
    void RunScript(const std::string& script);
    void SetPrintMargin(const std::string& axis, float value);
    void SetShrinkQuality(const std::string& text);
    void SetPortName(const std::string& name);
    void UpdateProjectBounds() override;
    void RedrawView() override;
    void SettingsToControls();
    void InitEditors();

    // The project commands, carried out by the project.
    void NewObject() { project.rfo.NewObject(); }
    void DuplicateSelectedFile() { project.rfo.DuplicateSelectedFile(); }
    void DeleteSelected() { project.rfo.DeleteSelected(); }
    void SetObjectName(const std::string& name) { project.rfo.SetObjectName(name); }
    void SetFileLocation(const std::string& location) { project.rfo.SetFileLocation(location); }
    void SetFileType(const std::string& filetype) { project.rfo.SetFileType(filetype); }
    void SetFileMaterial(const std::string& material) { project.rfo.SetFileMaterial(material); }
    void SetTranslation(const std::string& axis, float value) { project.rfo.SetTranslation(axis, value); }
    void RotateSelectedFile(const Vector3f& axis, float angle) { project.rfo.RotateSelectedFile(axis, angle); }

    // The printer operations, carried out by the print controller.
    void ConnectToPrinter(bool on);
    void StartPrint();
    void Print() override;
    void Restart();
    void Pause();
    void Continue();
    void FinishPrint();
    void SwitchHeat(bool on, float targetTemperature);
    void SwitchBedHeat(bool on, float targetTemperature);
    void SetSpeedPercent(int percent);
    void SetFlowPercent(int percent);
    void MotorsOff();
    void SetFan(int speed);
    void SetPower(bool on);
    void RunExtruder();
    void Home(const std::string& axis);
    void Move(const std::string& axis, float distance);
    void Goto(const std::string& axis, float position);
    void SendNow(const std::string& text);
    void SendCustomButton(int number);
    void TestCustomButton();
    void SaveCustomButton();
    void LoadCustomButton(int index);
    int ListSerialPorts();

    // The G-code text: the "Result" editor once linked.
    GCodeText& Text();
    // The print job and manual control; exists once the window is linked.
    PrintController* Printer() { return printer_.get(); }
    Progress* ProgressBar() { return progress_.get(); }
    // The connection's side of the window; exists once the window is linked.
    WindowPrinterView* PrinterWindowView() { return printerView_.get(); }
    // The project's object tree: the window's once linked.
    ObjectTree& Tree();
    // Where messages go: a modal box unless a test gives its own (not owned).
    void SetAlerts(Alerts* alerts);
    Alerts* AlertsPort() { return alerts_; }
    // Ticks of the timer counted on the "Printer definition" page.
    int PortListTicks() const { return portListTicks_; }
    // How often the timer listed the serial ports.
    int PortListings() const { return portListings_; }
    void OnTimer();
    // The status line's text from the connection, the settings' port and
    // what the printer view keeps; set when it changed.
    void UpdateStatusLine();

    // The view (ModelViewControllerView.cpp).
    void draw() override;
    int handle(int event) override;

private:
    static void TimerCallback(void* self);
    void SetUpView();
    void FillGCodeEditors();
    void LinkPrinter(MainWindow& window);
    void ShowLayerSlider(int layerCount);

    MemoryObjectTree tree_;  // until the window's tree is linked
    std::unique_ptr<SelectionInputs> selectionInputs_;
    std::unique_ptr<WindowPrinterView> printerView_;
    std::unique_ptr<PrintButtons> printButtons_;
    std::unique_ptr<Timers> timers_;
    std::unique_ptr<Progress> progress_;
    std::unique_ptr<PrintController> printer_;
    std::unique_ptr<GCodeText> text_;
    std::unique_ptr<Alerts> dialogAlerts_;
    Alerts* alerts_ = nullptr;
    int portListTicks_ = 0;
    int portListings_ = 0;
    float zoomAtPress_ = 100;
    float yAtPress_ = 0;
};
