#pragma once

class GCode;
class ProcessController;

// The slice of the command list the settings choose (GCodeDrawStart to
// GCodeDrawEnd), coloured by kind and speed, the last command marked, and,
// for G-code read from a file, its bounds as a red box.
void DrawGCode(const GCode& gcode, const ProcessController& settings);
