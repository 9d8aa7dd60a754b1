#pragma once

class ProcessController;
class RFO;
struct TreeNode;

// Every model of the project under its project, object and file transforms;
// the file whose leaf is `highlight` in other colours.
void DrawProject(const RFO& project, ProcessController& settings, float opacity, const TreeNode* highlight);
