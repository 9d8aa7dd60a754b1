/*
 * Makes the estimate's field flat and background-coloured, so that it looks like plain text on the
 * page.
 */
#include "ui/EstimateOutput.h"

#include <FL/Fl_Multiline_Output.H>

Fl_Multiline_Output* EstimateOutput(int x, int y, int w, int h) {
    auto* output = new Fl_Multiline_Output(x, y, w, h);
    output->textsize(12);
    output->box(FL_FLAT_BOX);
    output->color(FL_BACKGROUND_COLOR);
    output->wrap(1);
    output->tooltip("The G-code's print time, filament, layers and extents");
    return output;
}
