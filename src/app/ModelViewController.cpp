/*
 * Ties the window, the project, the settings and the printer connection together. The controller
 * works alone after construction, with its own text and object tree; Link then swaps in the
 * window's and builds the print controller, which the printer commands need. Conversions and
 * scripts fill both the G-code text and the drawn commands, after which the layer slider, the view
 * and the estimate are refreshed in that order. A repeating timer keeps the status line and the
 * list of ports current.
 */
#include "app/ModelViewController.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <chrono>
#include <cstdio>
#include <utility>
#include <iostream>

#include "app/StatusLineText.h"
#include "app/draw/DrawCaches.h"
#include "app/ports/DialogAlerts.h"
#include "app/ports/EditorGCodeText.h"
#include "app/ports/WindowPrintButtons.h"
#include "app/ports/WindowPrinterView.h"
#include "app/ports/WindowProgress.h"
#include "app/ports/WindowSelectionInputs.h"
#include "app/ports/WindowTimers.h"
#include "app/view/ViewFraming.h"
#include "files/DroppedPaths.h"
#include "files/InputFile.h"
#include "gcode/EstimateSummary.h"
#include "geometry/STLModel.h"
#include "ports/Progress.h"
#include "printer/PrintController.h"
#include "printer/SerialPorts.h"
#include "settings/EstimateSettings.h"
#include "script/LuaScript.h"
#include "slicer/ConversionSummary.h"
#include "slicer/Converter.h"
#include "ui/MainWindow.h"
#include "ui/ObjectTreeWidget.h"

namespace {

// The break goes in front of a line once there is text before it, so {"a", "b"} gives "a\nb" and
// no break trails. Empty lines at the start leave none either.
std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// What a printer would make of the G-code, as one list.
std::string BeforePrinting(const std::vector<std::string>& warnings) {
    std::string text = "Before printing:";
    for (const std::string& warning : warnings) text += "\n- " + warning;
    return text;
}

}  // namespace

// Members are initialised in the order they are declared, and alerts_ is declared after
// dialogAlerts_, so the box it points to already exists.
ModelViewController::ModelViewController(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label),
      text_(std::make_unique<StringGCodeText>()),
      dialogAlerts_(std::make_unique<DialogAlerts>()),
      alerts_(dialogAlerts_.get()) {
    for (int i = 0; i < 4; ++i) lights[i].Reset(i);
    // The project needs a tree before any window is linked, and this one is a member that lives as
    // long as the controller.
    project.rfo.tree = &tree_;
    project.rfo.observer = this;
    project.rfo.alerts = alerts_;
    // Until the window is linked, the connection's log goes to standard output.
    serial.SetUnviewedLog(WriteToStandardOutput);
    // The global function is called here rather than the member of the same name, so this listing
    // is not counted in portListings_.
    process.LoadSettings(::ListSerialPorts());
    SettingsToControls();
    // An FLTK timeout fires once; TimerCallback arms it again after each tick.
    Fl::add_timeout(TimerSeconds, TimerCallback, this);
}

// The timer goes first, so no tick can reach a controller that is being taken apart.
ModelViewController::~ModelViewController() {
    Fl::remove_timeout(TimerCallback, this);
    // The print controller's threads and timers go before the ports they use.
    printer_.reset();
    // Members are destroyed in reverse order of declaration, so serial outlives printerView_ and
    // must not keep a pointer to it.
    serial.SetView(nullptr);
}

// A null window only clears gui, which turns the methods that test it into no-ops.
void ModelViewController::Link(MainWindow* window) {
    gui = window;
    if (!window) return;
    // This must precede LinkPrinter, which hands the raw text_ pointer to the print controller.
    // Text collected before linking is not carried over to the editor.
    text_ = std::make_unique<EditorGCodeText>(window->GCodeResultEditor->buffer());
    selectionInputs_ = std::make_unique<WindowSelectionInputs>(*window);
    project.rfo.tree = window->RFOBrowser;
    // Until the view's first draw installs the event handler.
    window->RFOBrowser->SetCallback([this] { RedrawView(); });
    LinkPrinter(*window);
    ShowGCodeLayers();
}

void ModelViewController::LinkPrinter(MainWindow& window) {
    // The callback reads alerts_ when it is called, so it follows a later SetAlerts.
    printerView_ = std::make_unique<WindowPrinterView>(window, [this](const std::string& reason) {
        if (alerts_) alerts_->Alert(reason);
    });
    printButtons_ = std::make_unique<WindowPrintButtons>(window);
    timers_ = std::make_unique<WindowTimers>();
    progress_ = std::make_unique<WindowProgress>(window.ProgressBar);
    serial.SetView(printerView_.get());
    serial.SetTimers(timers_.get());
    // The connection gets the address of the live settings, which are a member here and not a
    // copy.
    serial.SetSettings(&process);
    // Waiting for the printer's first answer keeps the window running: the
    // temperature poll that asks a firmware without a greeting is a timer
    // of this thread, and the serial thread needs the toolkit's lock to log.
    serial.SetWaitLoop([](int milliseconds, const std::function<bool()>& done) {
        // The steady clock keeps the limit right when the system time is changed. The condition is
        // tested before each wait, so an answer that is already there costs no delay, and each
        // wait lasts at most about 20 ms.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) Fl::wait(0.02);
    });
    // Built last because it takes raw pointers to the text, the buttons, the view and the timers,
    // which must all exist by now.
    printer_ = std::make_unique<PrintController>(serial, process, text_.get(), alerts_, printButtons_.get(),
                                                 printerView_.get(), timers_.get());
}

GCodeText& ModelViewController::Text() { return *text_; }

ObjectTree& ModelViewController::Tree() { return *project.rfo.tree; }

// Null brings back the dialog box, so alerts_ is never null after construction. The project holds
// its own pointer and has to be given the new one too.
void ModelViewController::SetAlerts(Alerts* alerts) {
    alerts_ = alerts ? alerts : dialogAlerts_.get();
    project.rfo.alerts = alerts_;
}

// ---- the timer ----

void ModelViewController::TimerCallback(void* self) {
    static_cast<ModelViewController*>(self)->OnTimer();
    // Repeating counts from when the last timeout was due, not from now, so the ticks do not drift
    // by the time OnTimer takes.
    Fl::repeat_timeout(TimerSeconds, TimerCallback, self);
}

void ModelViewController::OnTimer() {
    if (!gui) return;
    Fl_Widget* visible = gui->MainTabs->value();
    if (visible == gui->PrinterDefinitionTab) {
        // The old count is tested, so ticks 0, 4, 8 and so on list the ports: at 0.25 s a tick,
        // about once a second. The count stands still while another page is shown.
        if (portListTicks_++ % 4 == 0) ListSerialPorts();
    }
    if (visible == gui->PrintTab) gui->PrintTab->redraw();
    UpdateStatusLine();
}

void ModelViewController::UpdateStatusLine() {
    // All three exist only after Link; the timer already runs before that.
    if (!gui || !printerView_ || !printer_) return;
    StatusLineState state;
    state.connected = serial.IsConnected();
    state.connecting = serial.IsConnecting();
    state.port = process.m_sPortName;
    state.temperatures = printerView_->NewestTemperatures();
    // The times are read once and used for both outputs, so the status line and the job text
    // agree.
    std::optional<PrintTimes> times = printer_->Times();
    SetJob(state, times);
    state.lastMessage = printerView_->LastMessage();
    std::string text = StatusLineText(state);
    // Setting a value redraws the widget, so an unchanged text is left alone instead of being set
    // four times a second.
    if (text != gui->StatusLine->value()) gui->StatusLine->value(text.c_str());
    std::string job = PrintJobText(times);
    if (job != gui->PrintJobOutput->value()) gui->PrintJobOutput->value(job.c_str());
}

// ---- file commands ----

void ModelViewController::ReadStl(const std::string& fileName) {
    STLModel model;
    // The model is read into a local first, so a failed read leaves the project as it was.
    if (model.Read(fileName, alerts_)) project.rfo.AddModel(model, fileName);
}

void ModelViewController::LoadRFO(const std::string& fileName) {
    InputFile input(fileName);
    // A file that cannot be read is reported here, before the project is touched.
    if (input.refused()) {
        if (alerts_) alerts_->Alert("Error reading file: " + fileName + ": " + input.why());
        return;
    }
    project.rfo.LoadProject(fileName, std::cout);
}

void ModelViewController::LoadDropped(const std::string& dropped) {
    // Refused paths are gathered so that a drop of many files raises one message, after the good
    // ones have been loaded.
    std::vector<std::string> refused;
    for (const std::string& path : DroppedPaths(dropped)) {
        if (IsModelPath(path))
            ReadStl(path);
        else if (IsProjectPath(path))
            LoadRFO(path);
        else
            refused.push_back(path);
    }
    if (!refused.empty() && alerts_)
        alerts_->Alert("Not loaded (drop STL models or RFO projects):\n" + JoinedLines(refused));
    RedrawView();
}

void ModelViewController::ConvertToGCode() {
    Text().Clear();
    // These are copies, so edits made while the conversion runs do not reach it. With a window the
    // editors' contents win over the settings, which means changes not yet stored there count as
    // well.
    std::string start = process.GCodeStartText, layer = process.GCodeLayerText, end = process.GCodeEndText;
    if (gui) {
        start = EditorGCodeText(gui->GCodeStartEditor->buffer()).Text();
        layer = EditorGCodeText(gui->GCodeLayerEditor->buffer()).Text();
        end = EditorGCodeText(gui->GCodeEndEditor->buffer()).Text();
    }
    // The old commands, and the box of the file they were read from, are gone
    // while the conversion runs: a converted job has no box.
    gcode = GCode();
    Converter converter;
    // The window's events run during the conversion and may change the settings.
    converter.overlap = false;
    ConversionResult result = converter.ConvertToGCode(process, project, start, layer, end, progress_.get());
    gcode.Commands = std::move(result.gcode.Commands);
    printOffset = result.printOffset;
    Text().Append(result.text);
    // The slider's range comes from the commands, so this waits until the new ones are in place.
    ShowGCodeLayers();
    RedrawView();
    ShowEstimate();
    std::vector<std::string> beforePrinting = ConversionSummary(result.report);
    beforePrinting.insert(beforePrinting.end(), result.warnings.begin(), result.warnings.end());
    // Messages come last because the default one is a modal box, and by now the result is on show
    // behind it. A refusal hides the warnings: only one of the two messages appears.
    if (!result.refusal.empty()) alerts_->Alert("Cannot convert: " + JoinedLines(result.refusal));
    else if (!beforePrinting.empty()) alerts_->Alert(BeforePrinting(beforePrinting));
}

void ModelViewController::ShowEstimate() {
    if (!gui) return;
    // The estimate is made from the text, not from the drawn commands, so changes made by hand in
    // the editor count.
    std::string line = DescribeEstimate(EstimateText(Text().Text(), EstimateOptionsFrom(process)));
    for (Fl_Multiline_Output* output : {gui->SimpleEstimateOutput, gui->GCodeEstimateOutput})
        if (output) output->value(line.c_str());
}

void ModelViewController::SayLoadProblems() {
    if (!process.loadProblems.empty()) alerts_->Alert(JoinedLines(process.loadProblems));
}

// Only the text is emptied; the commands the view draws stay.
void ModelViewController::ClearGCode() { Text().Clear(); }

namespace {

void ErrorBeep() { fl_beep(FL_BEEP_ERROR); }

}  // namespace

void ModelViewController::RunScript(const std::string& script) {
    ::RunScript(script, *this, gcode, Text(), alerts_, ErrorBeep);
    // A script is given the commands and the text to work on, so everything derived from them is
    // refreshed, as after a conversion.
    ShowGCodeLayers();
    RedrawView();
    ShowEstimate();
}

void ModelViewController::AddText(const std::string& text) { Text().Append(text); }

// ---- settings commands ----

void ModelViewController::SetPrintMargin(const std::string& axis, float value) {
    if (axis == "X") process.PrintMargin.x = value;
    if (axis == "Y") process.PrintMargin.y = value;
    if (axis == "Z") process.PrintMargin.z = value;
    std::fputs("ModelViewController::SetPrintMargin NON-WORKING", stdout);
    std::fflush(stdout);
    RedrawView();
}

// Any text other than exactly "Fast" selects 1.
void ModelViewController::SetShrinkQuality(const std::string& text) { process.ShrinkQuality = text == "Fast" ? 0 : 1; }

void ModelViewController::SetPortName(const std::string& name) {
    process.m_sPortName = name;
    SettingsToControls();
}

void ModelViewController::UpdateProjectBounds() {
    // The cached arrays were made for the old bounds. Framing follows the update because it works
    // from the project's new extent.
    InvalidateDrawCaches();
    project.UpdateProjectBounds();
    FrameProject(project, zoom, viewCentre);
}

// Everything that changes what is drawn comes this way; a camera move only
// redraws, and the view's arrays stay.
void ModelViewController::RedrawView() {
    InvalidateDrawCaches();
    redraw();
}

// Whatever the three editors held is replaced by the texts in the settings.
void ModelViewController::FillGCodeEditors() {
    if (!gui) return;
    gui->GCodeStartEditor->buffer()->text(process.GCodeStartText.c_str());
    gui->GCodeLayerEditor->buffer()->text(process.GCodeLayerText.c_str());
    gui->GCodeEndEditor->buffer()->text(process.GCodeEndText.c_str());
}

void ModelViewController::InitEditors() {
    if (!gui) return;
    FillGCodeEditors();
    gui->LuaEditor->buffer()->text(DefaultLuaScript);
}

// ---- printer operations ----

void ModelViewController::ConnectToPrinter(bool on) { if (printer_) printer_->ConnectToPrinter(on); }
// Without a linked window there is no print controller, and this command, like the others in this
// group, does nothing.
void ModelViewController::StartPrint() { if (printer_) printer_->StartPrint(); }
void ModelViewController::Print() { if (printer_) printer_->Print(); }
void ModelViewController::Restart() { if (printer_) printer_->Restart(); }
void ModelViewController::Pause() { if (printer_) printer_->Pause(); }
void ModelViewController::Continue() { if (printer_) printer_->Continue(); }
void ModelViewController::FinishPrint() { if (printer_) printer_->FinishPrint(); }
void ModelViewController::SwitchHeat(bool on, float target) { if (printer_) printer_->SwitchHeat(on, target); }
void ModelViewController::SwitchBedHeat(bool on, float target) { if (printer_) printer_->SwitchBedHeat(on, target); }
void ModelViewController::SetSpeedPercent(int percent) { if (printer_) printer_->SetSpeedPercent(percent); }
void ModelViewController::SetFlowPercent(int percent) { if (printer_) printer_->SetFlowPercent(percent); }
void ModelViewController::MotorsOff() { if (printer_) printer_->MotorsOff(); }
void ModelViewController::SetFan(int speed) { if (printer_) printer_->SetFan(speed); }
void ModelViewController::SetPower(bool on) { if (printer_) printer_->SetPower(on); }
void ModelViewController::RunExtruder() { if (printer_) printer_->RunExtruder(); }
void ModelViewController::Home(const std::string& axis) { if (printer_) printer_->Home(axis); }
void ModelViewController::Move(const std::string& axis, float distance) { if (printer_) printer_->Move(axis, distance); }
void ModelViewController::Goto(const std::string& axis, float position) { if (printer_) printer_->Goto(axis, position); }
void ModelViewController::SendNow(const std::string& text) { if (printer_) printer_->SendNow(text); }
void ModelViewController::SendCustomButton(int number) { if (printer_) printer_->SendCustomButton(number); }
void ModelViewController::TestCustomButton() { if (printer_) printer_->TestCustomButton(); }
void ModelViewController::SaveCustomButton() { if (printer_) printer_->SaveCustomButton(); }
void ModelViewController::LoadCustomButton(int index) { if (printer_) printer_->LoadCustomButton(index); }

// Every call is counted, whoever makes it. Before linking, the ports are still listed, but no
// print controller takes part.
int ModelViewController::ListSerialPorts() {
    ++portListings_;
    return printer_ ? printer_->ListSerialPorts() : ::ListSerialPorts();
}
