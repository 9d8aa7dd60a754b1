/*
 * Steps a height through the model and, for each layer, cuts and links the outlines, shrinks them
 * by half a line width for the shell and draws the cut. Infill works on a copy of that linked
 * plane, so its wider shrink leaves the drawn plane untouched.
 */
#include "slicer/SlicePreview.h"

#include <vector>

#include "geometry/Matrix4f.h"
#include "geometry/STLModel.h"
#include "ports/SliceDrawing.h"
#include "settings/ProcessController.h"
#include "slicer/CuttingPlane.h"
#include "slicer/Infill.h"
#include "slicer/Shrink.h"

namespace {

// A cut whose outlines do not close is tried again a little higher, as the
// conversion does; the drawing stays at z.
void CutAndLink(CuttingPlane& plane, const STLModel& model, float z, const ProcessController& s, bool nice,
                SliceDrawing* drawing) {
    float at = z;
    plane.Cut(model, at, Matrix4f::Identity());
    LinkSettings link{s.ExtrudedMaterialWidth * 0.5f, true, nice, s.ShellCount};
    // Linking is tested before each retry, so the hundredth recut, about 10 above z, still gets
    // linked. If that fails too, the plane is used as it stands.
    for (int tries = 0; !plane.LinkOutlines(z, link, drawing) && tries < 100; ++tries) {
        plane.polygons.clear();
        at += 0.1f;
        plane.Cut(model, at, Matrix4f::Identity());
    }
}

void Shrink(CuttingPlane& plane, float distance, float z, const ProcessController& s, bool nice,
            SliceDrawing* drawing) {
    if (nice)
        ShrinkNice(plane, distance, z, s.ShellCount, drawing);
    else
        ShrinkFast(plane, distance, z, true, s.ShellCount, drawing);
}

}  // namespace

void DrawSlicePreview(const STLModel& model, const ProcessController& s, SliceDrawing* drawing) {
    float height = model.Max.z - model.Min.z;
    float z = model.Min.z + height * s.CuttingPlaneValue;
    // One full height per step ends the loop after a single layer: with Min.z 0, Max.z 10 and
    // CuttingPlaneValue 0.3, z goes from 3 to 13.
    float step = height;
    if (s.DisplayAllLayers) {
        z = model.Min.z;
        step = s.LayerThickness;
    }
    // A step that cannot advance would never end the loop.
    if (!(step > 0)) step = height > 0 ? height : 1;
    bool nice = s.ShrinkQuality != 0;
    for (int layer = 0; z < model.Max.z; z += step, ++layer) {
        CuttingPlane plane;
        CutAndLink(plane, model, z, s, nice, drawing);
        Shrink(plane, s.ExtrudedMaterialWidth * 0.5f, z, s, nice, drawing);
        plane.DrawCut(z, s.DrawVertexNumbers, s.DrawLineNumbers, drawing);
        if (!s.DisplayinFill) continue;
        CuttingPlane copy = plane;
        // Shrinking appends, so the shell's offsets must go first or they would mix with the
        // infill's boundary. With ShellOnly set, the list stays empty.
        copy.offsetPolygons.clear();
        if (!s.ShellOnly) Shrink(copy, s.ExtrudedMaterialWidth, z, s, nice, drawing);
        std::vector<Vector2f> infill;
        if (s.InfillDistance > 0)
            MakeInfill(copy, infill, layer, z, s.InfillDistance, s.InfillRotation, s.InfillRotationPrLayer,
                       s.DisplayDebuginFill, drawing);
        if (drawing) {
            drawing->SetColour(1, 1, 0, 1);
            drawing->DrawLines(infill, z);
        }
    }
}
