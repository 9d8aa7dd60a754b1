/*
 * Builds the page for loading, arranging and saving objects: command buttons, the object tree, and
 * fields for position and file data. Two local helpers make the repeated parts, axisRow for three
 * number inputs in a frame and textInput for a labelled text field. Most controls are tied to a
 * Command, and where one command serves several controls, the data given with it tells them apart.
 */
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Value_Input.H>

#include <optional>

#include "ui/MainWindow.h"
#include "ui/ObjectTreeWidget.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;

void MainWindow::BuildInputFilePage() {
    // A row of three small inputs X, Y, Z in a group of its own, each
    // running command with its entry of data.
    auto axisRow = [this](int y, const char* title, double minimum, double maximum, double step, double value,
                          double zStep, Fl_Value_Input*& x, Fl_Value_Input*& yInput, Fl_Value_Input*& z,
                          std::optional<Command> command, void* const data[3]) {
        Frame(1085, y, 180, 50, title);
        // The three pointers are references to the window's members, such as TranslateX, which are
        // set here.
        x = ValueInput(1100, y + 20, 40, 22, "X", minimum, maximum, step, value);
        yInput = ValueInput(1160, y + 20, 40, 22, "Y", minimum, maximum, step, value);
        // Z has a step of its own: Translate moves X and Y by 0.1 but Z by 0.01.
        z = ValueInput(1220, y + 20, 40, 22, "Z", minimum, maximum, zStep, value);
        // Scale passes no command, so its inputs are only fields to be read.
        if (command) {
            AsCommand(x, *command, data[0]);
            AsCommand(yInput, *command, data[1]);
            AsCommand(z, *command, data[2]);
        }
        // Closes the frame opened above; otherwise the next row would land inside it.
        Fl_Group::current()->end();
    };
    auto textInput = [this](int y, const char* label, Command command) {
        auto* input = AsCommand(new Fl_Input(1085, y, 180, 24, label), command);
        // The label goes above the field: rows 45 apart with fields 24 high leave 21 pixels for
        // it.
        input->align(FL_ALIGN_TOP_LEFT);
        input->labelsize(12);
        return input;
    };

    Fl_Group* page = Page("Input file");

    AsCommand(Button(725, 35, 125, 25, "Load STL"), Command::LoadStl);
    Button(855, 35, 125, 25, "Save STL")->deactivate();
    FixSTLButton = AsCommand(Toggle(985, 35, 135, 25, "Fix STL errors", true), Command::RedrawOnly);
    AsCommand(Button(1125, 35, 140, 25, "Save settings"), Command::SaveSettings);
    AsCommand(Button(725, 65, 125, 25, "Load RFO"), Command::LoadRfo);
    AsCommand(Button(855, 65, 125, 25, "New RFO Object"), Command::NewObject);
    AsCommand(Button(985, 65, 135, 25, "Delete"), Command::DeleteSelected);
    AsCommand(Button(1125, 65, 140, 25, "Save RFO"), Command::SaveRfo);
    AsCommand(Button(1125, 95, 140, 25, "Duplicate"), Command::Duplicate);

    RFOBrowser = new ObjectTreeWidget(725, 95, 355, 440);

    static void* const letters[3] = {const_cast<char*>("X"), const_cast<char*>("Y"), const_cast<char*>("Z")};
    // The axis number is the pointer's value itself and no address, so it must be cast back and
    // never followed. Translate gets letters instead, as real strings.
    static void* const indices[3] = {reinterpret_cast<void*>(0L), reinterpret_cast<void*>(1L), reinterpret_cast<void*>(2L)};
    axisRow(125, "Translate", -300, 300, 0.1, 0, 0.01, TranslateX, TranslateY, TranslateZ, Command::Translate, letters);
    axisRow(180, "Rotate", -360, 360, 1, 0, 1, RotateX, RotateY, RotateZ, Command::RotateByValue, indices);
    axisRow(235, "Scale", -100, 100, 0.01, 1, 0.01, ScaleX, ScaleY, ScaleZ, std::nullopt, indices);
    ScaleAllAxis = Toggle(1085, 290, 180, 22, "All axis", true);
    ObjectNameInput = textInput(335, "Object name", Command::ObjectName);
    FileLocationInput = textInput(380, "File location", Command::FileLocation);
    FileTypeInput = textInput(425, "Filetype", Command::FileType);
    FileMaterialInput = textInput(470, "File material", Command::FileMaterial);

    Frame(725, 545, 540, 60, "Object rotation");
    AutoRotateButton = AsCommand(Button(735, 565, 120, 25, "Auto rotate"), Command::AutoRotate);
    // The three buttons share one command; the axis number 0, 1 or 2 says which was pressed.
    RotateXButton = AsCommand(Button(865, 565, 120, 25, "Rotate X"), Command::RotateQuarter, indices[0]);
    RotateYButton = AsCommand(Button(995, 565, 120, 25, "Rotate Y"), Command::RotateQuarter, indices[1]);
    RotateZButton = AsCommand(Button(1125, 565, 120, 25, "Rotate Z"), Command::RotateQuarter, indices[2]);
    // Ends the rotation frame, which makes the page the open group again.
    Fl_Group::current()->end();

    page->end();
}
