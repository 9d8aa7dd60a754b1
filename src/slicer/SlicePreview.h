#pragma once

class ProcessController;
class SliceDrawing;
class STLModel;

// The layer preview of one model in its own coordinates: the cut at the
// "Cuttingplane" height (or every layer), what linking and shrinking draw,
// the cut lines and, when asked for, the infill in yellow.
void DrawSlicePreview(const STLModel& model, const ProcessController& settings, SliceDrawing* drawing);
