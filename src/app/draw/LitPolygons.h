#pragma once

#include <cstdint>

class STLModel;

// The model's facets with the context's lighting worked out on the CPU
// (FixedLighting.h) and drawn with OpenGL's lighting off, from a colour and
// a position per corner; facets plainly turned away from the eye are left
// out, as back-face culling would drop them, and so are facets that cover
// no pixel centre (PixelCoverage.h).  The arrays are kept while the
// lighting, material, model-view and projection matrices and the viewport
// stay as they were.  False, with nothing drawn, when the state is one this
// does not cover.
bool DrawLitPolygons(const STLModel& model);

// How often DrawLitPolygons drew, how often it lit its arrays afresh, and
// how many facets those builds left out as covering no pixel centre.
struct LitPolygonCounts {
    std::uint64_t draws = 0, builds = 0, uncovered = 0;
};
LitPolygonCounts LitPolygonCountsSoFar();

// Whether facets covering no pixel centre are left out (the default); the
// pictures with and without are the same.
void SetCoverageTest(bool on);
