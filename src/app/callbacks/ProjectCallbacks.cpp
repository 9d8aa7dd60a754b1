/*
 * Turns FLTK widget events from the project controls into calls on the window's controller. The
 * callbacks look the controller up from the widget that fired, read its number or text where they
 * need one, and pass it on. The user data pointer carries the axis, but in two forms: Translate
 * takes a C string, while the two rotations take a small integer stored in the pointer itself.
 */
#include <FL/Fl_Input.H>
#include <FL/Fl_Valuator.H>

#include <cstdio>

#include "app/ModelViewController.h"
#include "app/callbacks/Callbacks.h"
#include "ui/MainWindow.h"

namespace Callbacks {

namespace {

// The cast is unchecked, so callbacks using this may only be attached to widgets derived from
// Fl_Valuator; Text likewise needs an Fl_Input.
float Value(Fl_Widget* widget) { return static_cast<float>(static_cast<Fl_Valuator*>(widget)->value()); }
std::string Text(Fl_Widget* widget) { return static_cast<Fl_Input*>(widget)->value(); }

// The pointer is a number in disguise and is never dereferenced: 0 gives X, 1 gives Y, and
// whatever else arrives gives Z.
Vector3f Axis(void* index) {
    switch (reinterpret_cast<long>(index)) {
    case 0: return {1, 0, 0};
    case 1: return {0, 1, 0};
    default: return {0, 0, 1};
    }
}

}  // namespace

void Translate(Fl_Widget* widget, void* axis) {
    ControllerOf(widget).SetTranslation(static_cast<const char*>(axis), Value(widget));
}

void RotateByValue(Fl_Widget* widget, void* axis) { ControllerOf(widget).RotateSelectedFile(Axis(axis), Value(widget)); }

void RotateQuarter(Fl_Widget* widget, void* axis) {
    ModelViewController& controller = ControllerOf(widget);
    controller.RotateSelectedFile(Axis(axis), 0.7853982f);
    // The bounds follow the rotation and come before the redraw, so the redraw is requested with
    // bounds taken from the turned model.
    controller.UpdateProjectBounds();
    controller.RedrawView();
}

void ObjectName(Fl_Widget* widget, void*) { ControllerOf(widget).SetObjectName(Text(widget)); }
void FileLocation(Fl_Widget* widget, void*) { ControllerOf(widget).SetFileLocation(Text(widget)); }
void FileType(Fl_Widget* widget, void*) { ControllerOf(widget).SetFileType(Text(widget)); }
void FileMaterial(Fl_Widget* widget, void*) { ControllerOf(widget).SetFileMaterial(Text(widget)); }
void NewObject(Fl_Widget* widget, void*) { ControllerOf(widget).NewObject(); }
void DeleteSelected(Fl_Widget* widget, void*) { ControllerOf(widget).DeleteSelected(); }
void Duplicate(Fl_Widget* widget, void*) { ControllerOf(widget).DuplicateSelectedFile(); }
void SaveRfo(Fl_Widget* widget, void*) { ControllerOf(widget).project.rfo.SaveFile("test.xml"); }

void LoadRfo(Fl_Widget* widget, void*) {
    std::string path = ChooseFileFrom("C:/code/printed-parts", "*.xml", false, "Choose RFO file");
    // An empty path means there is no file to load, and the project stays as it is.
    if (!path.empty()) ControllerOf(widget).LoadRFO(path);
}

void AutoRotate(Fl_Widget* widget, void*) {
    std::fputs("Reimplementate ProcessController::OptimizeRotation", stdout);
    std::fflush(stdout);
    ModelViewController& controller = ControllerOf(widget);
    controller.UpdateProjectBounds();
    controller.RedrawView();
}

}  // namespace Callbacks
