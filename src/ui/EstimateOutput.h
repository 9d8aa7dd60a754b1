#pragma once

class Fl_Multiline_Output;

// A field of two lines, read only, that shows the estimate of the job in
// the G-code text: print time, filament, layers and extents, wrapped at
// its width.  Empty until the program fills it.
Fl_Multiline_Output* EstimateOutput(int x, int y, int w, int h);
