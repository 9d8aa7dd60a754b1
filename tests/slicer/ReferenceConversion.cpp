/*
 * Turns settings and a project into G-code text with one plain loop: the raft if there is one,
 * then for each layer each model file is cut, filled and added to the moves, and at the end the
 * text is rendered. The path state, the E counter and the command list run through raft and layers
 * alike, so the steps must stay in printing order.
 */
#include "ReferenceConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "slicer/ConversionResult.h"
#include "slicer/CuttingPlane.h"
#include "slicer/Infill.h"
#include "slicer/LayerHeights.h"
#include "slicer/LayerPath.h"
#include "slicer/MoveSettings.h"
#include "slicer/Raft.h"
#include "slicer/Shrink.h"
#include "slicer/ThinWallPath.h"

namespace {

// Gives minus infinity for a model without a finite corner, which makes CutAndLink give up after
// the first failed link. Infinite and NaN corners are left out so they cannot set the limit.
float HighestFiniteCorner(const STLModel& model, const Matrix4f& transform) {
    float top = -std::numeric_limits<float>::infinity();
    for (const Triangle& t : model.triangles)
        for (const Vector3f* corner : {&t.A, &t.B, &t.C}) {
            float z = transform.transformPoint(*corner).z;
            if (std::isfinite(z)) top = std::max(top, z);
        }
    return top;
}

CuttingPlane CutAndLink(const ProcessController& s, const STLModel& model, const Matrix4f& transform, float z) {
    float k = s.ExtrudedMaterialWidth * 0.5f;
    bool nice = s.ShrinkQuality != 0;
    CuttingPlane plane;
    plane.Cut(model, z, transform);
    float top = HighestFiniteCorner(model, transform);
    while (!plane.LinkOutlines(z, {k, s.DisplayCuttingPlane, nice, s.ShellCount})) {
        float higher = z + 0.1f;
        // Written as a negation so that NaN also stops the search. The second test stops it where
        // z is so large, from about 2.1 million, that adding 0.1 gives the same float. The plane
        // is then returned empty.
        if (!(higher <= top) || higher == z) {
            plane.lines.clear();
            plane.vertices.clear();
            plane.polygons.clear();
            plane.offsetPolygons.clear();
            break;
        }
        // A cut whose outlines do not link is tried 0.1 higher, at 0.3 after 0.2; the caller's
        // slice and print heights stay as they were.
        z = higher;
        plane.Cut(model, z, transform);
    }
    return plane;
}

std::vector<Vector2f> Infill(const ProcessController& s, const CuttingPlane& plane, float sliceHeight,
                             float printHeight, int layerNumber) {
    std::vector<Vector2f> infill;
    if (s.ShellOnly) return infill;
    // Works on a copy because the caller still needs the plane's own outlines. The outlines
    // already shrunk become the input of a second shrink, so the infill is bounded further inside.
    CuttingPlane inner = plane;
    inner.polygons = inner.offsetPolygons;
    inner.offsetPolygons.clear();
    float k = s.ExtrudedMaterialWidth * 0.5f;
    if (s.ShrinkQuality == 0)
        ShrinkFast(inner, k, sliceHeight, s.DisplayCuttingPlane, s.ShellCount);
    else
        ShrinkNice(inner, k, sliceHeight, s.ShellCount);
    MakeInfill(inner, infill, layerNumber, printHeight, s.InfillDistance, s.InfillRotation, s.InfillRotationPrLayer,
               s.DisplayDebuginFill);
    return infill;
}

}  // namespace

std::string ConvertByReference(const ProcessController& s, const Project& project) {
    LayerPathState state;
    ConversionResult result;
    result.printOffset = s.PrintMargin;
    float printHeight = s.PrintMargin.z;
    float raft = 0;
    double E = 0;
    if (s.RaftEnable) {
        result.printOffset.x += s.RaftSize;
        result.printOffset.y += s.RaftSize;
        MakeRaft(s, project, result, state, printHeight, E);
        raft = s.RaftSize;
    }
    const RFO& rfo = project.rfo;
    // Layer n: cut at its middle, low + (n + 1/2) thickness, and printed at
    // the first print height + n thickness (LayerHeights.h); the last layer
    // is the last whose middle lies at or below the top.  (A model no middle
    // reaches, thinner than half a layer, is not handled here.)
    const float firstPrintHeight = printHeight;
    const LayerPathSettings layers{MoveSettingsOf(s), s.MinPrintSpeedZ, s.extrusionFactor, Retraction{}};
    // A zero, negative or NaN thickness gives no layers; with 0 the slice height would never pass
    // the top.
    for (int layerNumber = 0; s.LayerThickness > 0; ++layerNumber) {
        float sliceHeight = LayerMiddle(project.projectMin.z, s.LayerThickness, layerNumber);
        // From 0 to 1.1 with layers of 0.4 the middles are 0.2, 0.6 and 1.0; the next, 1.4, ends
        // the loop after three layers.
        if (!(sliceHeight <= project.projectMax.z)) break;
        printHeight = LayerPrintHeight(firstPrintHeight, s.LayerThickness, layerNumber);
        for (size_t i = 0; i < rfo.Objects.size(); ++i)
            for (size_t j = 0; j < rfo.Objects[i].files.size(); ++j) {
                Matrix4f transform = rfo.WorldTransform(static_cast<int>(i), static_cast<int>(j));
                // Elements 12 and 13 are the shift in x and y. With a raft the model moves in by
                // RaftSize as well, which leaves room for the raft's rim between margin and model.
                transform.m[12] += s.PrintMargin.x + raft;
                transform.m[13] += s.PrintMargin.y + raft;
                CuttingPlane plane = CutAndLink(s, rfo.Objects[i].files[j].model, transform, sliceHeight);
                std::vector<Vector2f> infill = Infill(s, plane, sliceHeight, printHeight, layerNumber);
                std::vector<RatedLine> thinWalls = ThinWallMoves(s, plane, s.extrusionFactor);
                MakeLayerGCode(state, E, plane, infill, result.gcode.Commands, printHeight, layers, thinWalls);
            }
    }
    result.gcode.RenderText(result.text, s.GCodeStartText, s.GCodeLayerText, s.GCodeEndText, s.UseIncrementalEcode);
    return result.text;
}
