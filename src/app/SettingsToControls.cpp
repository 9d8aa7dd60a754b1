#include <FL/Fl_Button.H>

#include "app/ModelViewController.h"
#include "ui/MainWindow.h"

// Copies the settings record into the controls that show it: the editors,
// every setting control, the custom buttons' labels and the first custom
// button.
void ModelViewController::SettingsToControls() {
    if (!gui) return;
    const ProcessController& p = process;

    FillGCodeEditors();

    gui->ShowSettings(p);

    for (int n = 1; n <= MainWindow::CustomButtonCount; ++n) {
        const std::vector<std::string>& labels = p.CustomButtonLabels;
        if (static_cast<size_t>(n - 1) < labels.size()) gui->CustomButtons[n - 1]->copy_label(labels[n - 1].c_str());
    }
    LoadCustomButton(0);
}
