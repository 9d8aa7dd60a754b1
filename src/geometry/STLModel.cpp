/*
 * Loads a mesh, turns its largest flat outer side down and moves it to the origin. Read opens the
 * file once to tell text from binary, lets the matching reader fill the triangles, then measures
 * the box in Min and Max. OptimizeRotation needs that box to find the triangles lying on a side;
 * it turns the mesh through Rotate and ends in MoveToOrigin. Both update the box along with the
 * corners.
 */
#include "geometry/STLModel.h"

#include <cmath>
#include <new>
#include <string>

#include "geometry/StlBinaryReader.h"
#include "geometry/StlFile.h"
#include "geometry/StlForm.h"
#include "geometry/StlTextReader.h"
#include "ports/Alerts.h"

namespace {

const float kFarAway = 1e8f;
const float kPi = 3.14159265358979f;

// Callers start with min above max, so that the first point can set both. A NaN coordinate
// compares false and changes neither.
void Widen(Vector3f& min, Vector3f& max, const Vector3f& p) {
    for (int i = 0; i < 3; ++i) {
        if (p[i] < min[i]) min[i] = p[i];
        if (p[i] > max[i]) max[i] = p[i];
    }
}

bool ReadText(const std::string& fileName, std::vector<Triangle>& triangles, StlReadReport& report) {
    try {
        return ReadStlText(fileName, triangles, &report);
    } catch (const std::bad_alloc&) {
        triangles.clear();
        report.refusal = "not enough memory to read it";
        return false;
    }
}

std::string DroppedFacetsNotice(const std::string& fileName, size_t dropped) {
    return fileName + ": " + std::to_string(dropped) + (dropped == 1 ? " facet" : " facets") +
           " left out, a corner coordinate is not a finite number";
}

// Box sides: 0 = -X, 1 = +X, 2 = -Y, 3 = +Y, 4 = -Z, 5 = +Z.
const int kNoSide = -1;

// The side a triangle lies flat on, or kNoSide.
int FlatSide(const Triangle& t, const Vector3f& min, const Vector3f& max) {
    static const Vector3f axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int j = 0; j < 3; ++j) {
        // For a unit normal this length is the sine of its angle to the axis, so 0.1 admits a tilt
        // of up to about 5.7 degrees. The negated test also passes over a NaN normal.
        if (!(Cross(t.Normal, axes[j]).length() < 0.1f)) continue;
        bool touches = std::fabs(t.A[j] - min[j]) < 1.1f || std::fabs(t.A[j] - max[j]) < 1.1f;
        if (!touches) return kNoSide;
        // The sign of the normal picks the side: (0, 0, -1) matches at j = 2 and gives 4, (0, 0,
        // 1) gives 5.
        return t.Normal[j] <= 0 ? 2 * j : 2 * j + 1;
    }
    return kNoSide;
}

// A turn that takes every axis onto an axis (a quarter or half turn about
// one), as the whole numbers it is made of.  Float sines and cosines of
// such angles are a hair off 0 and 1 (cos(pi / 2) is -4.4e-8), which would
// move corners off the heights and sides they lie on.
struct AxisTurn {
    bool exact = true;
    Vector3f columns[3];

    Vector3f Apply(const Vector3f& v) const { return columns[0] * v.x + columns[1] * v.y + columns[2] * v.z; }
};

AxisTurn AxisTurnOf(const Vector3f& axis, float angle) {
    AxisTurn turn;
    const Vector3f units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        // Column i is where unit vector i lands. A 45 degree turn gives 0.707, which is 0.29 off
        // its rounded 1, so exact becomes false and the rounded columns must not be used.
        turn.columns[i] = ::Rotate(units[i], angle, axis);
        for (int j = 0; j < 3; ++j) {
            float rounded = std::round(turn.columns[i][j]);
            if (!(std::fabs(turn.columns[i][j] - rounded) < 1e-6f)) turn.exact = false;
            turn.columns[i][j] = rounded;
        }
    }
    return turn;
}

// Far beyond any printer, and small enough that moving and turning the
// model keeps every corner a finite float.
constexpr float kWidestModel = 1e9f;

// An empty mesh passes, as its inverted box has a negative span. Subtracting in double keeps huge
// floats of opposite sign from overflowing, and the negated test refuses NaN.
bool SpanFits(const Vector3f& min, const Vector3f& max) {
    for (int axis = 0; axis < 3; ++axis)
        if (!(double(max[axis]) - min[axis] <= kWidestModel)) return false;
    return true;
}

}  // namespace

bool STLModel::Read(const std::string& fileName, Alerts* alerts, bool forceBinary) {
    triangles.clear();
    Min = {500, 500, 500};
    Max = {-500, -500, -500};
    StlReadReport report;
    bool text = false;
    {
        StlFile probe(fileName);
        if (!probe.file()) {
            if (alerts && !probe.refusal().empty()) alerts->Alert("Error reading file: " + fileName + ": " + probe.refusal());
            return false;
        }
        text = !forceBinary && IsStlText(probe.file(), probe.size());
    }

    Min = {kFarAway, kFarAway, kFarAway};
    Max = {-kFarAway, -kFarAway, -kFarAway};
    bool read = text ? ReadText(fileName, triangles, report) : ReadStlBinary(fileName, triangles, &report);
    if (alerts && !report.diagnostic.empty()) alerts->Diagnostic(report.diagnostic);
    if (!read) {
        std::string reason = report.refusal.empty() ? "" : ": " + report.refusal;
        if (alerts) alerts->Alert("Error reading file: " + fileName + reason);
        return false;
    }
    if (report.droppedFacets > 0 && alerts) alerts->Alert(DroppedFacetsNotice(fileName, report.droppedFacets));
    for (const Triangle& t : triangles) {
        Widen(Min, Max, t.A);
        Widen(Min, Max, t.B);
        Widen(Min, Max, t.C);
    }
    // Checked before any turning, with one unit taken as a millimetre: 1e9 mm are 1000 km.
    if (!SpanFits(Min, Max)) {
        if (alerts) alerts->Alert("Error reading file: " + fileName + ": the model is more than 1000 km across");
        triangles.clear();
        return false;
    }
    OptimizeRotation();
    Center = (Min + Max) / 2;
    return true;
}

// Turns about the origin, then shifts the mesh so its lowest corner is back where it was. A box
// from (0, 0, 0) to (10, 20, 30) given a quarter turn about +X spans -30 to 0 in y, is shifted by
// 30 and ends at (10, 30, 20).
void STLModel::Rotate(const Vector3f& axis, float angle) {
    Vector3f newMin(kFarAway, kFarAway, kFarAway);
    Vector3f newMax(-kFarAway, -kFarAway, -kFarAway);
    AxisTurn whole = AxisTurnOf(axis, angle);
    auto turn = [&](const Vector3f& v) { return whole.exact ? whole.Apply(v) : ::Rotate(v, angle, axis); };
    for (Triangle& t : triangles) {
        t.Normal = turn(t.Normal);
        t.A = turn(t.A);
        t.B = turn(t.B);
        t.C = turn(t.C);
        Widen(newMin, newMax, t.A);
        Widen(newMin, newMax, t.B);
        Widen(newMin, newMax, t.C);
    }
    Vector3f shift = Min - newMin;
    for (Triangle& t : triangles) {
        t.A += shift;
        t.B += shift;
        t.C += shift;
    }
    Min = newMin + shift;
    Max = newMax + shift;
}

void STLModel::OptimizeRotation() {
    float sums[6] = {0, 0, 0, 0, 0, 0};
    for (const Triangle& t : triangles) {
        int side = FlatSide(t, Min, Max);
        // The length is twice the triangle's area; the factor is the same for every side, so the
        // comparison below holds.
        if (side != kNoSide) sums[side] += Cross(t.B - t.A, t.C - t.A).length();
    }
    int chosen = sums[0] > 0 ? 0 : kNoSide;
    float best = sums[0] > 0 ? sums[0] : 0;
    // The strict comparison keeps the lower side on a tie: a cube 10 units wide sums 200 on each
    // side and is laid on -X.
    for (int side = 1; side < 6; ++side)
        if (sums[side] > best) {
            chosen = side;
            best = sums[side];
        }
    // Each turn takes the chosen side's outward direction to -Z. All are quarter or half turns,
    // for which Rotate can use whole-number columns.
    switch (chosen) {
        case 0: Rotate({0, -1, 0}, kPi / 2); break;
        case 1: Rotate({0, 1, 0}, kPi / 2); break;
        case 2: Rotate({1, 0, 0}, kPi / 2); break;
        case 3: Rotate({-1, 0, 0}, kPi / 2); break;
        case 5: Rotate({1, 0, 0}, kPi); break;
        default: break;  // -Z already faces down, or no flat side
    }
    MoveToOrigin();
}

void STLModel::MoveToOrigin() {
    // Afterwards Min is zero and Max holds the model's size.
    Vector3f shift = -Min;
    for (Triangle& t : triangles) {
        t.A += shift;
        t.B += shift;
        t.C += shift;
    }
    Min += shift;
    Max += shift;
    Center = (Min + Max) / 2;
}
