#pragma once

#include "geometry/RFO.h"
#include "geometry/Vector3f.h"

// The project to print: its objects and files, and the box around them as
// last computed.  The conversion reads the box as it stands; it does not
// recompute it.
class Project {
public:
    // Bounds of all transformed models.  Only the two model corners of each
    // file are transformed: a turned model contributes its turned corners,
    // not the box of its turned points.  Without files the bounds run from
    // (500, 500, 500) down to (-500, -500, -500).
    void UpdateProjectBounds();

    RFO rfo;
    Vector3f projectMin{0, 0, 0};
    Vector3f projectMax{200, 200, 200};
};
