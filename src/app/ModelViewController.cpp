#include "app/ModelViewController.h"

#include <FL/Fl.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include <cstdio>

#include "app/ports/DialogAlerts.h"
#include "app/ports/EditorGCodeText.h"
#include "app/ports/WindowSelectionInputs.h"
#include "ui/ObjectTreeWidget.h"
#include "geometry/STLModel.h"
#include "printer/SerialPorts.h"
#include "slicer/Converter.h"
#include "ui/MainWindow.h"

ModelViewController::ModelViewController(int x, int y, int w, int h, const char* label)
    : Fl_Gl_Window(x, y, w, h, label),
      text_(std::make_unique<StringGCodeText>()),
      dialogAlerts_(std::make_unique<DialogAlerts>()),
      alerts_(dialogAlerts_.get()) {
    for (int i = 0; i < 4; ++i) lights[i].Reset(i);
    process.rfo.tree = &tree_;
    process.rfo.observer = this;
    process.rfo.alerts = alerts_;
    process.LoadSettings(ListSerialPorts());
    SettingsToControls();
    Fl::add_timeout(TimerSeconds, TimerCallback, this);
}

ModelViewController::~ModelViewController() { Fl::remove_timeout(TimerCallback, this); }

void ModelViewController::Link(MainWindow* window) {
    gui = window;
    if (!window) return;
    text_ = std::make_unique<EditorGCodeText>(window->GCodeResultEditor->buffer());
    selectionInputs_ = std::make_unique<WindowSelectionInputs>(*window);
    process.rfo.tree = window->RFOBrowser;
    // Until the view's first draw installs the event handler.
    window->RFOBrowser->SetCallback([this] { redraw(); });
}

GCodeText& ModelViewController::Text() { return *text_; }

ObjectTree& ModelViewController::Tree() { return *process.rfo.tree; }

void ModelViewController::SetAlerts(Alerts* alerts) {
    alerts_ = alerts ? alerts : dialogAlerts_.get();
    process.rfo.alerts = alerts_;
}

// ---- the timer ----

void ModelViewController::TimerCallback(void* self) {
    static_cast<ModelViewController*>(self)->OnTimer();
    Fl::repeat_timeout(TimerSeconds, TimerCallback, self);
}

void ModelViewController::OnTimer() {
    if (!gui) return;
    Fl_Widget* visible = gui->MainTabs->value();
    if (visible == gui->PrinterDefinitionTab) {
        if (portListTicks_++ % 4 == 0) ListSerialPortsIntoMenus();
    }
    if (visible == gui->PrintTab) gui->PrintTab->redraw();
}

void ModelViewController::ListSerialPortsIntoMenus() {
    ++portListings_;
    std::vector<bool> presence = SerialPortPresence();
    for (Fl_Input_Choice* choice : {gui->SimplePortChoice, gui->PortChoice}) {
        Fl_Menu_Button* menu = choice->menubutton();
        for (int i = 0; i < menu->size() - 1 && i < static_cast<int>(presence.size()); ++i) {
            if (presence[static_cast<size_t>(i)])
                menu->mode(i, menu->mode(i) & ~FL_MENU_INACTIVE);
            else
                menu->mode(i, menu->mode(i) | FL_MENU_INACTIVE);
        }
    }
}

// ---- file commands ----

void ModelViewController::ReadStl(const std::string& fileName) {
    STLModel model;
    if (model.Read(fileName, alerts_)) process.rfo.AddModel(model, fileName);
}

void ModelViewController::LoadRFO(const std::string& fileName) { process.rfo.LoadProject(fileName); }

void ModelViewController::ConvertToGCode() {
    Text().Clear();
    std::string start = process.GCodeStartText, layer = process.GCodeLayerText, end = process.GCodeEndText;
    if (gui) {
        start = EditorGCodeText(gui->GCodeStartEditor->buffer()).Text();
        layer = EditorGCodeText(gui->GCodeLayerEditor->buffer()).Text();
        end = EditorGCodeText(gui->GCodeEndEditor->buffer()).Text();
    }
    std::string output;
    Converter converter;
    converter.ConvertToGCode(process, output, start, layer, end, nullptr);
    Text().Append(output);
    RedrawView();
}

void ModelViewController::ClearGCode() { Text().Clear(); }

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

void ModelViewController::SetShrinkQuality(const std::string& text) { process.ShrinkQuality = text == "Fast" ? 0 : 1; }

void ModelViewController::SetPortName(const std::string& name) {
    process.m_sPortName = name;
    SettingsToControls();
}

void ModelViewController::UpdateProjectBounds() { process.UpdateProjectBounds(&zoom); }

void ModelViewController::RedrawView() { redraw(); }

void ModelViewController::InitEditors() {
    if (!gui) return;
    gui->GCodeStartEditor->buffer()->text(process.GCodeStartText.c_str());
    gui->GCodeLayerEditor->buffer()->text(process.GCodeLayerText.c_str());
    gui->GCodeEndEditor->buffer()->text(process.GCodeEndText.c_str());
}
