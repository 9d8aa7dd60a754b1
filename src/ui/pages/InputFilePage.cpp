#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Value_Input.H>

#include "ui/Callbacks.h"
#include "ui/MainWindow.h"
#include "ui/ObjectTreeWidget.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;
using namespace Callbacks;
using P = ProcessController;

namespace {

// A row of three small inputs X, Y, Z in a group of its own.
void AxisRow(int y, const char* title, double minimum, double maximum, double step, double value, double zStep,
             Fl_Value_Input*& x, Fl_Value_Input*& yInput, Fl_Value_Input*& z, Fl_Callback* action,
             void* const data[3]) {
    Frame(1085, y, 180, 50, title);
    x = ValueInput(1100, y + 20, 40, 22, "X", minimum, maximum, step, value);
    yInput = ValueInput(1160, y + 20, 40, 22, "Y", minimum, maximum, step, value);
    z = ValueInput(1220, y + 20, 40, 22, "Z", minimum, maximum, zStep, value);
    if (action) {
        x->callback(action, data[0]);
        yInput->callback(action, data[1]);
        z->callback(action, data[2]);
    }
    Fl_Group::current()->end();
}

Fl_Input* TextInput(int y, const char* label, Fl_Callback* action) {
    auto* input = new Fl_Input(1085, y, 180, 24, label);
    input->align(FL_ALIGN_TOP_LEFT);
    input->labelsize(12);
    input->callback(action);
    return input;
}

}  // namespace

void MainWindow::BuildInputFilePage() {
    Fl_Group* page = Page("Input file");

    Button(725, 35, 125, 25, "Load STL")->callback(LoadStl);
    Button(855, 35, 125, 25, "Save STL")->deactivate();
    FixSTLButton = Toggle(985, 35, 135, 25, "Fix STL errors", true);
    FixSTLButton->callback(RedrawOnly);
    Button(1125, 35, 140, 25, "Save settings")->callback(SaveSettings);
    Button(725, 65, 125, 25, "Load RFO")->callback(LoadRfo);
    Button(855, 65, 125, 25, "New RFO Object")->callback(NewObject);
    Button(985, 65, 135, 25, "Delete")->callback(DeleteSelected);
    Button(1125, 65, 140, 25, "Save RFO")->callback(SaveRfo);
    Button(1125, 95, 140, 25, "Duplicate")->callback(Duplicate);

    RFOBrowser = new ObjectTreeWidget(725, 95, 355, 440);

    static void* const letters[3] = {const_cast<char*>("X"), const_cast<char*>("Y"), const_cast<char*>("Z")};
    static void* const indices[3] = {reinterpret_cast<void*>(0L), reinterpret_cast<void*>(1L), reinterpret_cast<void*>(2L)};
    AxisRow(125, "Translate", -300, 300, 0.1, 0, 0.01, TranslateX, TranslateY, TranslateZ, Translate, letters);
    AxisRow(180, "Rotate", -360, 360, 1, 0, 1, RotateX, RotateY, RotateZ, RotateByValue, indices);
    AxisRow(235, "Scale", -100, 100, 0.01, 1, 0.01, ScaleX, ScaleY, ScaleZ, nullptr, indices);
    ScaleAllAxis = Toggle(1085, 290, 180, 22, "All axis", true);
    ObjectNameInput = TextInput(335, "Object name", ObjectName);
    FileLocationInput = TextInput(380, "File location", FileLocation);
    FileTypeInput = TextInput(425, "Filetype", FileType);
    FileMaterialInput = TextInput(470, "File material", FileMaterial);

    Frame(725, 545, 540, 60, "Object rotation");
    AutoRotateButton = Button(735, 565, 120, 25, "Auto rotate");
    AutoRotateButton->callback(AutoRotate);
    RotateXButton = Button(865, 565, 120, 25, "Rotate X");
    RotateXButton->callback(RotateQuarter, indices[0]);
    RotateYButton = Button(995, 565, 120, 25, "Rotate Y");
    RotateYButton->callback(RotateQuarter, indices[1]);
    RotateZButton = Button(1125, 565, 120, 25, "Rotate Z");
    RotateZButton->callback(RotateQuarter, indices[2]);
    Fl_Group::current()->end();

    page->end();
}
