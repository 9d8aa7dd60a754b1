#include "app/draw/DrawingPath.h"

namespace {

DrawingPath current = DrawingPath::Fast;

}  // namespace

void SetDrawingPath(DrawingPath path) { current = path; }

DrawingPath CurrentDrawingPath() { return current; }
