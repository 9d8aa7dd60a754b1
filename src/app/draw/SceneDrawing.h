#pragma once

class ProcessController;
struct TreeNode;

// The platform grid at the machine origin: lines every 10 mm across the
// build volume, and one at its far edge.
void DrawGrid(const ProcessController& settings);
// The scene: grid, project (highlighting the selected node), the G-code with
// the project over it when shown, and the bounding box when asked for.
void DrawScene(ProcessController& settings, const TreeNode* selected);
// How many lines the grid draws along x and along y.
int GridLineCount(float extent);
