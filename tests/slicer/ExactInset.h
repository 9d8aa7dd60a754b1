#pragma once

#include <vector>

#include "slicer/CuttingPlane.h"

// A second opinion on shrinking, from the clipping library's own offsetting
// of the outlines (not our corner offsets or bands): the region k inside
// the material of outlines that keep the material on their right.  Sharp
// corners are mitered up to miterLimit times k and squared beyond, or
// rounded.
std::vector<Polygon> ExactInset(const std::vector<Polygon>& outlines, float k, float miterLimit, bool round);

// The area of the region covered by exactly one of a and b (each read by
// the even-odd rule).
double SymmetricDifferenceArea(const std::vector<Polygon>& a, const std::vector<Polygon>& b);

// The distance from p to the nearest edge of the outlines.
float DistanceToOutlines(const std::vector<Polygon>& outlines, const Vector2f& p);

// How one shrink result measures up against the exact inset.
struct InsetComparison {
    double area = 0;            // of the result
    double exactArea = 0;       // of the exact inset
    double differenceArea = 0;  // covered by exactly one of them
    float nearest = 0;          // the result's point nearest to the outlines: its distance
    float farthest = 0;         // the result's point farthest from them: its distance
    bool allInside = true;      // every point of the result inside the outlines
};
InsetComparison CompareWithExactInset(const std::vector<Polygon>& outlines, const std::vector<Polygon>& result,
                                      float k, float miterLimit, bool round);

// Whether a shrink result is the inset as far as a printer can tell: empty
// exactly when the exact inset is, inside the outlines, never nearer to
// them than the inset (the nice method's chords excepted) nor farther than
// the miter limit, and covering the exact inset's region.
bool IsSoundInset(const InsetComparison& c, bool emptyResult, float k, float miterLimit, bool nice);
