#pragma once

class ProcessController;
class STLModel;

// The model in the current OpenGL context: polygons, wireframe, normals,
// endpoints and bounding box as the settings ask; alpha is the polygons'.
void DrawModel(const STLModel& model, const ProcessController& settings, float alpha);
