#pragma once

#include "geometry/Triangle.h"

// True when every coordinate of the three corners is a finite number: a
// facet with NaN or infinity in a corner is left out of a model.
bool HasFiniteCorners(const Triangle& triangle);
