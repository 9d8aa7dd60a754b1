#pragma once

#include <string>
#include <vector>

#include "geometry/Triangle.h"
#include "geometry/Vector3f.h"

class Alerts;

// A triangle mesh read from an STL file (text or binary form).  On load it is
// turned onto its largest box-touching flat side and moved to the origin.
class STLModel {
public:
    std::vector<Triangle> triangles;
    Vector3f Min{0, 0, 0};
    Vector3f Max{200, 200, 200};
    Vector3f Center{100, 100, 100};

    // Replaces the content with the file's.  True when a model was produced
    // (possibly empty or partial); false when the file cannot be opened, is
    // not a regular file, or is refused by the reader of its form.  Refusals
    // go to alerts, when given, as "Error reading file: NAME: reason"; facets
    // left out for non-finite coordinates are told there once.  The reader's
    // diagnostic, if it has one, goes to the alerts' Diagnostic first.
    bool Read(const std::string& fileName, Alerts* alerts = nullptr, bool forceBinary = false);

    // Turns about the axis (any length, radians, right-hand rule) keeping Min.
    void Rotate(const Vector3f& axis, float angle);
    void OptimizeRotation();
    void MoveToOrigin();
};
