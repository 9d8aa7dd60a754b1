#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Value_Slider.H>

#include "ui/Callbacks.h"
#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;
using namespace Callbacks;
using P = ProcessController;

void MainWindow::BuildCustomButtonsPage() {
    auto* page = new Fl_Group(715, 250, 550, 580, "Custom buttons");
    page->labelsize(12);

    CustomButtonSelector = Slider(830, 260, 320, "Button to edit:", 1, 20, 1, 1);
    CustomButtonSelector->type(FL_HOR_SLIDER);
    CustomButtonSelector->align(FL_ALIGN_LEFT);
    CustomButtonSelector->callback(SelectCustomButton);
    Button(1155, 260, 50, 20, "Save")->callback(Callbacks::SaveCustomButton);
    Button(1210, 260, 50, 20, "Test")->callback(Callbacks::TestCustomButton);
    CustomButtonLabelInput = new Fl_Input(830, 290, 425, 22, "Button label:");
    CustomButtonLabelInput->labelsize(12);
    CustomButtonGCodeEditor = TextEditor(720, 335, 540, 485, "Button gcode");
    CustomButtonGCodeEditor->align(FL_ALIGN_TOP_LEFT);

    // Never visible: a row of zero height below the page.
    DebugButton = Toggle(720, 830, 100, 0, "Debug", false);
    DebugButton->callback(Debug);
    DisplayDebuginFillButton = Toggle(825, 830, 140, 0, "Display Debug inFill", false);
    DisplayDebuginFillButton->callback(WriteFlag<&P::DisplayDebuginFill, true>);
    DrawVertexNumbersButton = Toggle(970, 830, 140, 0, "Draw vertex numbers", false);
    DrawVertexNumbersButton->callback(WriteFlag<&P::DrawVertexNumbers, true>);
    DrawLineNumbersButton = Toggle(1115, 830, 140, 0, "Draw line numbers", false);
    DrawLineNumbersButton->callback(WriteFlag<&P::DrawLineNumbers, true>);
    ExamineSlider = new Fl_Slider(720, 830, 500, 0, "Examine");
    ExamineSlider->type(FL_HOR_SLIDER);
    ExamineSlider->bounds(0, 1);
    ExamineSlider->step(0.001);
    ExamineSlider->value(0.098);
    ExamineSlider->callback(WriteFloat<&P::Examine, true>);

    page->end();
}
