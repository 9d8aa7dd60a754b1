#include "slicer/Converter.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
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

// The index of the triangles spanning each height, made the first time a
// cut of the file does not link and shared by every layer (and thread) after.
class SharedIndex {
public:
    SharedIndex(const STLModel& model, const Matrix4f& transform) : model_(model), transform_(transform) {}
    const SliceIndex& Get() const {
        std::call_once(made_, [this] { index_ = SliceIndex(model_, transform_); });
        return index_;
    }

private:
    const STLModel& model_;
    Matrix4f transform_;
    mutable std::once_flag made_;
    mutable SliceIndex index_;
};

// Cuts and links at the slice height, or at the lowest height above it, in
// steps of 0.1, where the cut links.  A cut above the model's top is empty.
CuttingPlane CutAndLink(const LayerJob& job, const STLModel& model, const Matrix4f& transform,
                        const SharedIndex& shared) {
    const ProcessController& s = job.settings;
    float shrinkDistance = s.ExtrudedMaterialWidth * 0.5f;
    bool nice = s.ShrinkQuality != 0;
    CuttingPlane plane;
    plane.Cut(model, job.sliceHeight, transform);
    bool ok = plane.LinkOutlines(job.sliceHeight, shrinkDistance, s.DisplayCuttingPlane, nice, s.ShellCount);
    if (ok) return plane;
    // Retries, on an open mesh often up to the model's top: cut through an
    // index that visits only the triangles spanning the height.
    const SliceIndex& index = shared.Get();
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

// One file of the project, placed for printing.
struct PlacedFile {
    const RFO_File* file;
    Matrix4f transform;
    std::unique_ptr<SharedIndex> index;
};

// A layer's heights and number, as the conversion loop steps them.
struct LayerStep {
    float sliceHeight;
    float printHeight;
    int layerNumber;
};

std::vector<LayerStep> LayerSteps(const ProcessController& s, float printHeight) {
    std::vector<LayerStep> steps;
    float sliceHeight = s.LayerThickness * 0.5f + s.projectMin.z;
    int layerNumber = 0;
    bool layersRise = s.LayerThickness > 0;
    while (layersRise && sliceHeight < s.LayerThickness * 0.5f + s.projectMax.z) {
        steps.push_back({sliceHeight, printHeight, layerNumber});
        ++layerNumber;
        printHeight += s.LayerThickness;
        float nextHeight = sliceHeight + s.LayerThickness;
        layersRise = nextHeight > sliceHeight;
        sliceHeight = nextHeight;
    }
    return steps;
}

// What one file's layer prints: its outlines and its infill.
struct LayerGeometry {
    CuttingPlane plane;
    std::vector<Vector2f> infill;
};

LayerGeometry ComputeLayer(const ProcessController& s, const LayerStep& step, const PlacedFile& placed) {
    LayerJob job{s, step.sliceHeight, step.printHeight, step.layerNumber};
    LayerGeometry geometry;
    geometry.plane = CutAndLink(job, placed.file->model, placed.transform, *placed.index);
    geometry.infill = InfillInsideShells(job, geometry.plane);
    return geometry;
}

// Runs work(0) ... work(count - 1) on up to `threads` threads; the first
// exception a task throws is thrown again here.
template <typename Work>
void ParallelFor(size_t count, int threads, Work work) {
    if (threads <= 1 || count <= 1) {
        for (size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    auto run = [&] {
        for (size_t i = next++; i < count && !failed; i = next++) {
            try {
                work(i);
            } catch (...) {
                if (!failed.exchange(true)) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    int started = static_cast<int>(std::min<size_t>(count, static_cast<size_t>(threads)));
    for (int t = 1; t < started; ++t) pool.emplace_back(run);
    run();
    for (std::thread& thread : pool) thread.join();
    if (failure) std::rethrow_exception(failure);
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
    s.gcode.Commands.clear();
    float printHeight = s.PrintMargin.z;
    if (s.RaftEnable) {
        s.printOffset.x += s.RaftSize;
        s.printOffset.y += s.RaftSize;
        MakeRaft(s, state, printHeight);
    }
    std::vector<std::pair<float, float>> fileHeights;
    std::vector<PlacedFile> files;
    report.clear();
    for (size_t i = 0; i < s.rfo.Objects.size(); ++i)
        for (size_t j = 0; j < s.rfo.Objects[i].files.size(); ++j) {
            const RFO_File& file = s.rfo.Objects[i].files[j];
            Matrix4f transform = PlacedFileTransform(s, static_cast<int>(i), static_cast<int>(j));
            files.push_back({&file, transform, std::make_unique<SharedIndex>(file.model, transform)});
            fileHeights.push_back(PlacedHeights(file.model, transform));
            report.push_back({file.location, 0, 0});
        }
    std::vector<LayerStep> steps = LayerSteps(s, printHeight);
    int threadCount = threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // A few layers per thread at a time: the geometry of layers not yet
    // emitted is all that is kept.
    size_t chunk = static_cast<size_t>(threadCount) * 4;
    float E = 0;
    std::vector<LayerGeometry> geometry;
    for (size_t first = 0; first < steps.size(); first += chunk) {
        size_t layers = std::min(chunk, steps.size() - first);
        geometry.assign(layers * files.size(), LayerGeometry());
        ParallelFor(geometry.size(), threadCount, [&](size_t k) {
            geometry[k] = ComputeLayer(s, steps[first + k / files.size()], files[k % files.size()]);
        });
        for (size_t layer = 0; layer < layers; ++layer) {
            const LayerStep& step = steps[first + layer];
            if (progress) {
                progress->SetValue(step.sliceHeight);
                progress->LetEventsRun();
            }
            for (size_t f = 0; f < files.size(); ++f) {
                LayerGeometry& g = geometry[layer * files.size() + f];
                size_t commandsBefore = s.gcode.Commands.size();
                float eBefore = E;
                MakeLayerGCode(state, E, g.plane, g.infill, s.gcode.Commands, step.printHeight, s.MinPrintSpeedXY,
                               s.MaxPrintSpeedXY, s.MinPrintSpeedZ, s.DistanceToReachFullSpeed, s.extrusionFactor,
                               s.UseIncrementalEcode, s.Use3DGcode, s.EnableAcceleration);
                CountLayer(report[f], fileHeights[f], step.sliceHeight,
                           LaysMaterial(s.gcode.Commands, commandsBefore, eBefore, E, s.UseIncrementalEcode));
            }
        }
    }
    output.clear();
    s.gcode.RenderText(output, startText, layerText, endText, s.UseIncrementalEcode);
    if (progress) progress->SetLabel("Done");
}
