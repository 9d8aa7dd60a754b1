#pragma once

class GCode;
class ProcessController;

// The slice of the command list the settings choose (GCodeDrawStart to
// GCodeDrawEnd), coloured by kind and speed, the last command marked, and,
// for G-code read from a file, its bounds as a red box.  With the layer view
// on (GCodeDrawLayer above 0) only the part of the slice in the layer, or up
// to its end, is drawn, each line as the slice draws it.
void DrawGCode(const GCode& gcode, const ProcessController& settings);
