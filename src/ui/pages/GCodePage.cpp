/*
 * Builds the page that converts, loads and saves gcode and shows it in four tabbed editors. The
 * groups nest by order of calls: EditorPage opens and ends a tab inside the tab set, which must
 * end before the estimate output is made, or that would become a tab too.
 */
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Editor.H>

#include "ui/EstimateOutput.h"
#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;

namespace {

// The title belongs to the tab's group, so the editor itself has no label.
Fl_Text_Editor* EditorPage(const char* title) {
    auto* page = new Fl_Group(715, 125, 525, 665, title);
    page->labelsize(12);
    Fl_Text_Editor* editor = TextEditor(715, 125, 525, 665, nullptr);
    page->end();
    return editor;
}

}  // namespace

void MainWindow::BuildGCodePage() {
    Fl_Group* page = Page("GCode");
    AsCommand(Button(725, 40, 530, 30, "Convert to GCode"), Command::Convert);
    AsCommand(Button(725, 76, 135, 24, "Load Gcode"), Command::LoadGCode);
    GCodeFileOutput = new Fl_Output(865, 76, 225, 24);
    GCodeFileOutput->labelsize(12);
    AsCommand(Button(1095, 76, 160, 24, "Save Gcode"), Command::SaveGCode);

    auto* editors = new Fl_Tabs(715, 105, 525, 685);
    editors->labelsize(12);
    GCodeStartEditor = EditorPage("Start");
    GCodeLayerEditor = EditorPage("Next layer");
    GCodeEndEditor = EditorPage("End code");
    GCodeResultEditor = EditorPage("Result");
    editors->end();
    // A tab set selects among its direct children, so it needs the editor's group and not the
    // editor.
    editors->value(GCodeResultEditor->parent());
    GCodeEstimateOutput = EstimateOutput(715, 792, 525, 34);

    page->end();
}
