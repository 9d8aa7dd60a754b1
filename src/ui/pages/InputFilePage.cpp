#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Value_Input.H>

#include "ui/MainWindow.h"
#include "ui/ObjectTreeWidget.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;

namespace {

// A row of three small inputs X, Y, Z in a group of its own.
void AxisRow(int y, const char* title, double minimum, double maximum, double step, double value, double zStep,
             Fl_Value_Input*& x, Fl_Value_Input*& yInput, Fl_Value_Input*& z) {
    Frame(1085, y, 180, 50, title);
    x = ValueInput(1100, y + 20, 40, 22, "X", minimum, maximum, step, value);
    yInput = ValueInput(1160, y + 20, 40, 22, "Y", minimum, maximum, step, value);
    z = ValueInput(1220, y + 20, 40, 22, "Z", minimum, maximum, zStep, value);
    Fl_Group::current()->end();
}

Fl_Input* TextInput(int y, const char* label) {
    auto* input = new Fl_Input(1085, y, 180, 24, label);
    input->align(FL_ALIGN_TOP_LEFT);
    input->labelsize(12);
    return input;
}

}  // namespace

void MainWindow::BuildInputFilePage() {
    Fl_Group* page = Page("Input file");

    Button(725, 35, 125, 25, "Load STL");
    Button(855, 35, 125, 25, "Save STL")->deactivate();
    FixSTLButton = Toggle(985, 35, 135, 25, "Fix STL errors", true);
    Button(1125, 35, 140, 25, "Save settings");
    Button(725, 65, 125, 25, "Load RFO");
    Button(855, 65, 125, 25, "New RFO Object");
    Button(985, 65, 135, 25, "Delete");
    Button(1125, 65, 140, 25, "Save RFO");
    Button(1125, 95, 140, 25, "Duplicate");

    RFOBrowser = new ObjectTreeWidget(725, 95, 355, 440);

    AxisRow(125, "Translate", -300, 300, 0.1, 0, 0.01, TranslateX, TranslateY, TranslateZ);
    AxisRow(180, "Rotate", -360, 360, 1, 0, 1, RotateX, RotateY, RotateZ);
    AxisRow(235, "Scale", -100, 100, 0.01, 1, 0.01, ScaleX, ScaleY, ScaleZ);
    ScaleAllAxis = Toggle(1085, 290, 180, 22, "All axis", true);
    ObjectNameInput = TextInput(335, "Object name");
    FileLocationInput = TextInput(380, "File location");
    FileTypeInput = TextInput(425, "Filetype");
    FileMaterialInput = TextInput(470, "File material");

    Frame(725, 545, 540, 60, "Object rotation");
    AutoRotateButton = Button(735, 565, 120, 25, "Auto rotate");
    RotateXButton = Button(865, 565, 120, 25, "Rotate X");
    RotateYButton = Button(995, 565, 120, 25, "Rotate Y");
    RotateZButton = Button(1125, 565, 120, 25, "Rotate Z");
    Fl_Group::current()->end();

    page->end();
}
