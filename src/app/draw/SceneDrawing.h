#pragma once

class GCode;
class ProcessController;
class Project;
struct Vector3f;
struct TreeNode;

// The platform grid at the machine origin: lines every 10 mm across the
// build volume, and one at its far edge.
void DrawGrid(const ProcessController& settings);
// The scene: grid, project placed at printOffset (highlighting the selected
// node), the G-code with the project over it when shown, and the project's
// bounding box when asked for.
void DrawScene(ProcessController& settings, const Project& project, const GCode& gcode, const Vector3f& printOffset,
               const TreeNode* selected);
// How many lines the grid draws along x and along y.
int GridLineCount(float extent);
