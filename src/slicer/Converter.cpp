#include "slicer/Converter.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "ports/Progress.h"
#include "settings/ProcessController.h"
#include "slicer/CuttingPlane.h"
#include "slicer/Infill.h"
#include "slicer/Raft.h"
#include "slicer/Shrink.h"
#include "slicer/SliceIndex.h"

namespace {

// Everything one file's layer needs besides the plane.
struct LayerJob {
    const ProcessController& settings;
    float sliceHeight;
    float printHeight;
    int layerNumber;
};

// Cuts and links at the slice height, or at the lowest height above it, in
// steps of 0.1, where the cut links.  A cut above the model's top is empty.
CuttingPlane CutAndLink(const LayerJob& job, const STLModel& model, const Matrix4f& transform) {
    const ProcessController& s = job.settings;
    float shrinkDistance = s.ExtrudedMaterialWidth * 0.5f;
    bool nice = s.ShrinkQuality != 0;
    CuttingPlane plane;
    plane.Cut(model, job.sliceHeight, transform);
    bool ok = plane.LinkOutlines(job.sliceHeight, shrinkDistance, s.DisplayCuttingPlane, nice, s.ShellCount);
    if (ok) return plane;
    // Retries, on an open mesh often up to the model's top: cut through an
    // index that visits only the triangles spanning the height.
    SliceIndex index(model, transform);
    float cutHeight = job.sliceHeight;
    while (!ok) {
        float higher = cutHeight + 0.1f;
        if (!(higher <= index.Top()) || higher == cutHeight) {
            // Nothing of the model lies this high (or the height no longer
            // rises): the file has no outlines in this layer.
            plane.lines.clear();
            plane.vertices.clear();
            plane.polygons.clear();
            plane.offsetPolygons.clear();
            break;
        }
        cutHeight = higher;
        plane.polygons.clear();
        plane.Cut(index, cutHeight);
        ok = plane.LinkOutlines(cutHeight, shrinkDistance, s.DisplayCuttingPlane, nice, s.ShellCount);
    }
    return plane;
}

std::vector<Vector2f> InfillInsideShells(const LayerJob& job, const CuttingPlane& plane) {
    const ProcessController& s = job.settings;
    std::vector<Vector2f> infill;
    if (s.ShellOnly) return infill;
    CuttingPlane inner = plane;
    inner.polygons = inner.offsetPolygons;
    inner.offsetPolygons.clear();
    float shrinkDistance = s.ExtrudedMaterialWidth * 0.5f;
    if (s.ShrinkQuality == 0)
        ShrinkFast(inner, shrinkDistance, job.sliceHeight, s.DisplayCuttingPlane, s.ShellCount);
    else
        ShrinkNice(inner, shrinkDistance, job.sliceHeight, s.ShellCount);
    MakeInfill(inner, infill, job.layerNumber, job.printHeight, s.InfillDistance, s.InfillRotation,
               s.InfillRotationPrLayer, s.DisplayDebuginFill);
    return infill;
}

Matrix4f PlacedFileTransform(const ProcessController& s, int objectIndex, int fileIndex) {
    Matrix4f m = s.rfo.WorldTransform(objectIndex, fileIndex);
    float raft = s.RaftEnable ? s.RaftSize : 0;
    m.m[12] += s.PrintMargin.x + raft;
    m.m[13] += s.PrintMargin.y + raft;
    return m;
}

// The lowest and highest corner of the model placed by the transform.
std::pair<float, float> PlacedHeights(const STLModel& model, const Matrix4f& transform) {
    float low = std::numeric_limits<float>::infinity(), high = -low;
    for (const Triangle& triangle : model.triangles)
        for (const Vector3f* corner : {&triangle.A, &triangle.B, &triangle.C}) {
            float z = transform.transformPoint(*corner).z;
            low = std::min(low, z);
            high = std::max(high, z);
        }
    return {low, high};
}

// Whether the commands from index first on lay any material: a move that
// raised E, one with extrusion of its own, or a switched-extruder move.
bool LaysMaterial(const std::vector<GCodeCommand>& commands, size_t first, float eBefore, float eAfter,
                  bool incrementalE) {
    if (incrementalE && eAfter > eBefore) return true;
    for (size_t i = first; i < commands.size(); ++i) {
        if (commands[i].Kind == LinearMove3D) return true;
        if (!incrementalE && commands[i].Kind == LinearMove && commands[i].Extrusion > 0) return true;
    }
    return false;
}

void CountLayer(Converter::FileReport& report, const std::pair<float, float>& heights, float sliceHeight,
                bool laidMaterial) {
    if (!(heights.first < sliceHeight && sliceHeight < heights.second)) return;
    ++report.layersReached;
    if (!laidMaterial) ++report.layersEmpty;
}

}  // namespace

void Converter::ConvertToGCode(ProcessController& s, std::string& output, const std::string& startText,
                               const std::string& layerText, const std::string& endText, Progress* progress) {
    if (progress) {
        progress->SetValue(0);
        progress->SetLabel("Converting");
        progress->SetMaximum(s.projectMax.z);
    }
    s.printOffset = s.PrintMargin;
    float sliceHeight = s.LayerThickness * 0.5f + s.projectMin.z;
    s.gcode.Commands.clear();
    float printHeight = s.PrintMargin.z;
    if (s.RaftEnable) {
        s.printOffset.x += s.RaftSize;
        s.printOffset.y += s.RaftSize;
        MakeRaft(s, state, printHeight);
    }
    std::vector<std::pair<float, float>> fileHeights;
    report.clear();
    for (size_t i = 0; i < s.rfo.Objects.size(); ++i)
        for (size_t j = 0; j < s.rfo.Objects[i].files.size(); ++j) {
            const RFO_File& file = s.rfo.Objects[i].files[j];
            Matrix4f transform = PlacedFileTransform(s, static_cast<int>(i), static_cast<int>(j));
            fileHeights.push_back(PlacedHeights(file.model, transform));
            report.push_back({file.location, 0, 0});
        }
    float E = 0;
    int layerNumber = 0;
    bool layersRise = s.LayerThickness > 0;
    while (layersRise && sliceHeight < s.LayerThickness * 0.5f + s.projectMax.z) {
        if (progress) {
            progress->SetValue(sliceHeight);
            progress->LetEventsRun();
        }
        LayerJob job{s, sliceHeight, printHeight, layerNumber};
        size_t fileNumber = 0;
        for (size_t i = 0; i < s.rfo.Objects.size(); ++i)
            for (size_t j = 0; j < s.rfo.Objects[i].files.size(); ++j, ++fileNumber) {
                Matrix4f transform = PlacedFileTransform(s, static_cast<int>(i), static_cast<int>(j));
                CuttingPlane plane = CutAndLink(job, s.rfo.Objects[i].files[j].model, transform);
                std::vector<Vector2f> infill = InfillInsideShells(job, plane);
                size_t commandsBefore = s.gcode.Commands.size();
                float eBefore = E;
                MakeLayerGCode(state, E, plane, infill, s.gcode.Commands, printHeight, s.MinPrintSpeedXY,
                               s.MaxPrintSpeedXY, s.MinPrintSpeedZ, s.DistanceToReachFullSpeed, s.extrusionFactor,
                               s.UseIncrementalEcode, s.Use3DGcode, s.EnableAcceleration);
                CountLayer(report[fileNumber], fileHeights[fileNumber], sliceHeight,
                           LaysMaterial(s.gcode.Commands, commandsBefore, eBefore, E, s.UseIncrementalEcode));
            }
        ++layerNumber;
        printHeight += s.LayerThickness;
        float nextHeight = sliceHeight + s.LayerThickness;
        layersRise = nextHeight > sliceHeight;
        sliceHeight = nextHeight;
    }
    output.clear();
    s.gcode.RenderText(output, startText, layerText, endText, s.UseIncrementalEcode);
    if (progress) progress->SetLabel("Done");
}
