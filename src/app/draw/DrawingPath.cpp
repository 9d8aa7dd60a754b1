/*
 * Holds two process-wide drawing switches; for G-code lines the second matters only while the path
 * is Fast.
 */
#include "app/draw/DrawingPath.h"

namespace {

DrawingPath current = DrawingPath::Fast;
bool newestArrays = true;

}  // namespace

void SetDrawingPath(DrawingPath path) { current = path; }

DrawingPath CurrentDrawingPath() { return current; }

void SetNewestArrays(bool on) { newestArrays = on; }

bool NewestArrays() { return newestArrays; }
