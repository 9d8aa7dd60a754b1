#pragma once

#include <cstdint>

class STLModel;

// The model's facets with the context's lighting worked out on the CPU
// (FixedLighting.h) and drawn with OpenGL's lighting off, from a colour and
// a position per corner; facets plainly turned away from the eye are left
// out, as back-face culling would drop them.  The arrays are kept while the
// lighting, material and model-view matrix stay as they were.  False, with
// nothing drawn, when the state is one this does not cover.
bool DrawLitPolygons(const STLModel& model);

// How often DrawLitPolygons drew, and how often it lit its arrays afresh.
struct LitPolygonCounts {
    std::uint64_t draws = 0, builds = 0;
};
LitPolygonCounts LitPolygonCountsSoFar();
