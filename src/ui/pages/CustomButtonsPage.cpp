/*
 * Builds the page on which one of twenty custom buttons is picked and its label and gcode are
 * edited, and makes a few setting controls that stay out of sight. The widgets become children of
 * the page because it is open while they are made, so its end comes last.
 */
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Value_Slider.H>

#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;

void MainWindow::BuildCustomButtonsPage() {
    auto* page = new Fl_Group(715, 250, 550, 580, "Custom buttons");
    page->labelsize(12);

    CustomButtonSelector =
        AsCommand(Slider(830, 260, 320, "Button to edit:", 1, 20, 1, 1), Command::SelectCustomButton);
    CustomButtonSelector->type(FL_HOR_SLIDER);
    // Slider puts its label above, but only 10 pixels lie between the page's top and this slider.
    CustomButtonSelector->align(FL_ALIGN_LEFT);
    AsCommand(Button(1155, 260, 50, 20, "Save"), Command::SaveCustomButton);
    AsCommand(Button(1210, 260, 50, 20, "Test"), Command::TestCustomButton);
    CustomButtonLabelInput = new Fl_Input(830, 290, 425, 22, "Button label:");
    CustomButtonLabelInput->labelsize(12);
    CustomButtonGCodeEditor = TextEditor(720, 335, 540, 485, "Button gcode");
    CustomButtonGCodeEditor->align(FL_ALIGN_TOP_LEFT);

    // Never visible: a row of zero height below the page.
    DebugButton = SettingToggle(720, 830, 100, 0, "DisplayDebug");
    DisplayDebuginFillButton = SettingToggle(825, 830, 140, 0, "DisplayDebuginFill");
    DrawVertexNumbersButton = SettingToggle(970, 830, 140, 0, "DrawVertexNumbers");
    DrawLineNumbersButton = SettingToggle(1115, 830, 140, 0, "DrawLineNumbers");
    // Made directly, because SettingSlider has a fixed height of 20 and this one needs 0.
    ExamineSlider = AsSettingControl(new Fl_Slider(720, 830, 500, 0), "Examine");
    ExamineSlider->type(FL_HOR_SLIDER);

    page->end();
}
