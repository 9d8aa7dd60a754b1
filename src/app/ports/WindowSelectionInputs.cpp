/*
 * Copies one set of selection fields into the main window's inputs, replacing what they showed.
 */
#include "app/ports/WindowSelectionInputs.h"

#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Input.H>

#include "ui/MainWindow.h"

void WindowSelectionInputs::Show(const SelectionFields& fields) {
    window_.TranslateX->value(fields.TranslateX);
    window_.TranslateY->value(fields.TranslateY);
    window_.TranslateZ->value(fields.TranslateZ);
    // The input copies the text, so the fields need not outlive the call.
    window_.ObjectNameInput->value(fields.ObjectNameInput.c_str());
    window_.FileLocationInput->value(fields.FileLocationInput.c_str());
    window_.FileTypeInput->value(fields.FileTypeInput.c_str());
    window_.FileMaterialInput->value(fields.FileMaterialInput.c_str());
}
