#pragma once

#include "geometry/Vector3f.h"

// One facet: the corners in file order, then the normal.
struct Triangle {
    Vector3f A;
    Vector3f B;
    Vector3f C;
    Vector3f Normal;
};
