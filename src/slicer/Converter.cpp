#include "slicer/Converter.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <future>
#include <limits>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "gcode/PrintReadiness.h"
#include "geometry/Project.h"
#include "ports/Progress.h"
#include "settings/PrintOffset.h"
#include "settings/ProcessController.h"
#include "settings/Profiles.h"
#include "slicer/Bead.h"
#include "slicer/ConversionCheck.h"
#include "slicer/CuttingPlane.h"
#include "slicer/ExtrusionRate.h"
#include "slicer/Infill.h"
#include "slicer/LayerHeights.h"
#include "slicer/LinkedCuts.h"
#include "slicer/MoveSettings.h"
#include "slicer/NeighbourOutlines.h"
#include "slicer/ParallelFor.h"
#include "slicer/Perimeters.h"
#include "slicer/Raft.h"
#include "slicer/RegionFill.h"
#include "slicer/Shrink.h"
#include "slicer/SolidLayers.h"
#include "slicer/ThinWallPath.h"
#include "slicer/ThinCuts.h"

namespace {

// Everything one file's layer needs besides the plane.
struct LayerJob {
    const ProcessController& settings;
    float sliceHeight;
    float printHeight;
    int layerNumber;
};

// The shell shrunk once more: where the infill goes inside ShellCount's
// single shell.
CuttingPlane InnerPlane(const LayerJob& job, const CuttingPlane& plane) {
    const ProcessController& s = job.settings;
    CuttingPlane inner = plane;
    inner.polygons = inner.offsetPolygons;
    inner.offsetPolygons.clear();
    float shrinkDistance = s.ExtrudedMaterialWidth * 0.5f;
    if (s.ShrinkQuality == 0)
        ShrinkFast(inner, shrinkDistance, job.sliceHeight, s.DisplayCuttingPlane, s.ShellCount);
    else
        ShrinkNice(inner, shrinkDistance, job.sliceHeight, s.ShellCount);
    return inner;
}

std::vector<Vector2f> InfillInsideShells(const LayerJob& job, const CuttingPlane& plane) {
    const ProcessController& s = job.settings;
    std::vector<Vector2f> infill;
    if (s.ShellOnly) return infill;
    MakeInfill(InnerPlane(job, plane), infill, job.layerNumber, job.printHeight, s.InfillDistance, s.InfillRotation,
               s.InfillRotationPrLayer, s.DisplayDebuginFill);
    return infill;
}

bool UsesLoopsOrSolidLayers(const ProcessController& s) {
    return s.PerimeterCount > 0 || s.SolidTopLayers > 0 || s.SolidBottomLayers > 0;
}

// Perimeter loops replace the plane's shell when asked for; the infill
// inside them (or inside the shell) is solid near surfaces facing up or
// down and sparse elsewhere.
std::vector<Vector2f> LoopsAndInfill(const LayerJob& job, CuttingPlane& plane, const Neighbours& neighbours) {
    const ProcessController& s = job.settings;
    float w = s.ExtrudedMaterialWidth, h = s.LayerThickness;
    Region inside;
    if (s.PerimeterCount > 0) {
        Perimeters perimeters = MakePerimeters(plane.polygons, w, h, s.PerimeterCount);
        plane.offsetPolygons = std::move(perimeters.loops);
        inside = std::move(perimeters.inside);
    } else {
        inside = InnerPlane(job, plane).offsetPolygons;
    }
    std::vector<Vector2f> infill;
    if (s.ShellOnly) return infill;
    SolidSplit split = SplitSolid(inside, neighbours.below, neighbours.above);
    FillRegion(split.solid, infill, job.layerNumber, job.printHeight, BeadSpacing(w, h), s.InfillRotation,
               s.InfillRotationPrLayer);
    // Sparse lines across a part narrower than a line (the core of a wall
    // between its loops) would be stubs, each with its own travel.
    Region wideEnough = IntersectRegions(split.sparse, OffsetRegion(OffsetRegion(split.sparse, -w / 2), w / 2));
    FillRegion(wideEnough, infill, job.layerNumber, job.printHeight, s.InfillDistance, s.InfillRotation,
               s.InfillRotationPrLayer);
    return infill;
}

Matrix4f PlacedFileTransform(const ProcessController& s, const RFO& rfo, int objectIndex, int fileIndex) {
    Matrix4f m = rfo.WorldTransform(objectIndex, fileIndex);
    float raft = s.RaftEnable ? s.RaftSize : 0;
    m.m[12] += s.PrintMargin.x + raft;
    m.m[13] += s.PrintMargin.y + raft;
    return m;
}

// The lowest and highest finite corner of the model placed by the transform.
std::pair<float, float> PlacedHeights(const STLModel& model, const Matrix4f& transform) {
    float low = std::numeric_limits<float>::infinity(), high = -low;
    for (const Triangle& triangle : model.triangles)
        for (const Vector3f* corner : {&triangle.A, &triangle.B, &triangle.C}) {
            float z = transform.transformPoint(*corner).z;
            if (!std::isfinite(z)) continue;
            low = std::min(low, z);
            high = std::max(high, z);
        }
    return {low, high};
}

// Whether the commands from index first on lay any material: a move that
// raised E, one with extrusion of its own, or a switched-extruder move.
bool LaysMaterial(const std::vector<GCodeCommand>& commands, size_t first, double eBefore, double eAfter,
                  bool incrementalE) {
    if (incrementalE && eAfter > eBefore) return true;
    for (size_t i = first; i < commands.size(); ++i) {
        if (commands[i].Kind == LinearMove3D) return true;
        if (!incrementalE && commands[i].Kind == LinearMove && commands[i].Extrusion > 0) return true;
    }
    return false;
}

GCodeCommand FanCommand(const ProcessController& s) {
    GCodeCommand fan;
    fan.Kind = SetFanSpeed;
    fan.FeedRate = static_cast<float>(std::clamp(s.FanSpeed, 0, 255));
    return fan;
}

// A layer's heights and number, as the conversion loop steps them.
struct LayerStep {
    float sliceHeight;
    float printHeight;
    int layerNumber;
};

// The layers run from the lowest to the highest placed corner of the
// project.  For models that are only moved these are the project bounds;
// for turned or mirrored ones the bounds of two transformed corners can miss
// part of the model, or run downward.
std::vector<LayerStep> LayerSteps(const ProcessController& s, float low, float high, float printHeight) {
    std::vector<LayerStep> steps;
    for (int n = 0; s.LayerThickness > 0; ++n) {
        float middle = LayerMiddle(low, s.LayerThickness, n);
        bool rises = steps.empty() || middle > steps.back().sliceHeight;
        if (!rises || !(middle < s.LayerThickness * 0.5f + high)) break;
        steps.push_back({middle, LayerPrintHeight(printHeight, s.LayerThickness, n), n});
    }
    return steps;
}

// For every file, where it is cut when no layer's middle reaches it.
std::vector<std::optional<ThinCut>> ThinCuts(const std::vector<LayerStep>& steps,
                                             const std::vector<std::pair<float, float>>& fileHeights,
                                             float thickness) {
    std::vector<float> middles;
    for (const LayerStep& step : steps) middles.push_back(step.sliceHeight);
    std::vector<std::optional<ThinCut>> cuts;
    for (const std::pair<float, float>& heights : fileHeights)
        cuts.push_back(ThinCutOf(middles, thickness, heights.first, heights.second));
    return cuts;
}

// Drops the layers at the top that print nothing: those above every file's
// top in which no thin file is cut.
void DropLayersAboveTheTops(std::vector<LayerStep>& steps, float high,
                            const std::vector<std::optional<ThinCut>>& thinCuts) {
    auto thinCutIn = [&](size_t layer) {
        return std::any_of(thinCuts.begin(), thinCuts.end(),
                           [&](const std::optional<ThinCut>& cut) { return cut && cut->layer == layer; });
    };
    while (!steps.empty() && !(steps.back().sliceHeight <= high) && !thinCutIn(steps.size() - 1)) steps.pop_back();
}

float CutHeight(const std::optional<ThinCut>& thinCut, size_t layer, float middle) {
    return thinCut && thinCut->layer == layer ? thinCut->height : middle;
}

// Replaces the planes of thin files among the `layers` cut from `first` on
// by their cuts at their own heights.
void CutThinFiles(std::vector<CuttingPlane>& planes, size_t first, size_t layers,
                  const std::vector<std::optional<ThinCut>>& thinCuts, const std::vector<PlacedModel>& files,
                  const LinkSettings& link) {
    for (size_t f = 0; f < files.size(); ++f) {
        const std::optional<ThinCut>& cut = thinCuts[f];
        if (!cut || cut->layer < first || cut->layer >= first + layers) continue;
        std::vector<PlacedModel> file;
        file.emplace_back(files[f].model, files[f].transform);
        planes[(cut->layer - first) * files.size() + f] = std::move(LinkedCuts({cut->height}, file, link, 1).front());
    }
}

// The first `count` planes, the ones with the most outline points first: a
// layer's work grows with its outlines, and a long layer begun last would
// keep the other threads waiting at the end.
std::vector<size_t> LargestFirst(const std::vector<CuttingPlane>& planes, size_t count) {
    std::vector<size_t> points(count, 0), order(count);
    for (size_t k = 0; k < count; ++k) {
        order[k] = k;
        for (const Polygon& polygon : planes[k].polygons) points[k] += polygon.points.size();
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return points[a] > points[b]; });
    return order;
}

// The cores this process may run on (taskset, a container's cpuset); the
// machine's count when the system does not say.
int UsableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Checks and renders the commands as the layers emit them: the text grows
// a piece at a time, and with a taker (Converter::textOut) each piece goes
// there and the rendered commands are dropped.
class CommandOutput {
public:
    CommandOutput(const ProcessController& s, ConversionResult& result, const std::string& startText,
                  const std::string& layerText, TextPieces* taker)
        : result_(result), commands_(result.gcode.Commands), check_(s), renderer_(layerText, s.UseIncrementalEcode),
          taker_(taker) {
        piece_ = startText + "\n";
    }

    // Checks the commands added since the last call and puts out all but
    // the last, which waits for the one after it.  Returns the first fault.
    std::string PutOut() {
        for (; checked_ < commands_.size(); ++checked_) {
            std::string fault = check_.FaultIn(commands_[checked_]);
            if (!fault.empty()) return fault;
        }
        for (; rendered_ + 1 < commands_.size(); ++rendered_)
            renderer_.Render(piece_, commands_[rendered_], &commands_[rendered_ + 1]);
        Send();
        return "";
    }

    // Puts out what is left, then the end text.
    std::string Finish(const std::string& endText) {
        std::string fault = PutOut();
        if (!fault.empty()) return fault;
        for (; rendered_ < commands_.size(); ++rendered_) renderer_.Render(piece_, commands_[rendered_], nullptr);
        piece_ += endText + "\n";
        Send();
        result_.commandCount = dropped_ + commands_.size();
        if (taker_) commands_.clear();
        return "";
    }

    std::vector<std::string> Warnings(const PrintExpectation& expectation) const {
        return readiness_.Warnings(expectation);
    }

private:
    void Send() {
        readiness_.Read(piece_);
        if (taker_) {
            taker_->Take(piece_);
            commands_.erase(commands_.begin(), commands_.begin() + static_cast<std::ptrdiff_t>(rendered_));
            dropped_ += rendered_;
            checked_ -= rendered_;
            rendered_ = 0;
        } else {
            result_.text += piece_;
        }
        piece_.clear();
    }

    ConversionResult& result_;
    std::vector<GCodeCommand>& commands_;
    CommandCheck check_;
    GCodeRenderer renderer_;
    ReadinessCheck readiness_;
    TextPieces* taker_;
    std::string piece_;
    size_t checked_ = 0;
    size_t rendered_ = 0;
    size_t dropped_ = 0;
};

void CountLayer(ConversionResult::FileReport& report, const std::pair<float, float>& heights, float sliceHeight,
                bool laidMaterial) {
    if (laidMaterial) ++report.layersPrinted;
    if (!(heights.first < sliceHeight && sliceHeight <= heights.second)) return;
    ++report.layersReached;
    if (!laidMaterial) ++report.layersEmpty;
}

}  // namespace

ConversionResult Converter::ConvertToGCode(const ProcessController& s, const Project& project,
                                           const std::string& startText, const std::string& layerText,
                                           const std::string& endText, Progress* progress) {
    if (progress) {
        progress->SetValue(0);
        progress->SetLabel("Converting");
        progress->SetMaximum(project.projectMax.z);
    }
    ConversionResult result;
    result.printOffset = PrintOffsetOf(s);
    std::vector<GCodeCommand>& commands = result.gcode.Commands;
    std::vector<ConversionResult::FileReport>& report = result.report;
    result.refusal = ReasonsNotToConvert(s, project);
    if (!result.refusal.empty()) {
        if (progress) progress->SetLabel("Refused");
        return result;
    }
    float printHeight = s.PrintMargin.z;
    double E = 0;
    int raftLayers = 0;
    if (s.RaftEnable) raftLayers = MakeRaft(s, project, result, state, printHeight, E);
    // Layers printed at their tops: the first object layer on the bed (the
    // raft has already risen to it).
    if (s.FirstLayerAtLayerHeight && raftLayers == 0) printHeight += s.LayerThickness;
    std::vector<std::pair<float, float>> fileHeights;
    std::vector<PlacedModel> files;
    const RFO& rfo = project.rfo;
    for (size_t i = 0; i < rfo.Objects.size(); ++i)
        for (size_t j = 0; j < rfo.Objects[i].files.size(); ++j) {
            const RFO_File& file = rfo.Objects[i].files[j];
            Matrix4f transform = PlacedFileTransform(s, rfo, static_cast<int>(i), static_cast<int>(j));
            files.emplace_back(file.model, transform);
            fileHeights.push_back(PlacedHeights(file.model, transform));
            report.push_back({file.location, 0, 0});
        }
    float low = std::numeric_limits<float>::infinity(), high = -low;
    for (const std::pair<float, float>& heights : fileHeights) {
        if (std::isfinite(heights.first)) low = std::min(low, heights.first);
        if (std::isfinite(heights.second)) high = std::max(high, heights.second);
    }
    std::vector<LayerStep> steps = LayerSteps(s, low, high, printHeight);
    std::vector<std::optional<ThinCut>> thinCuts = ThinCuts(steps, fileHeights, s.LayerThickness);
    DropLayersAboveTheTops(steps, high, thinCuts);
    if (progress) progress->SetStepCount(steps.size());
    int threadCount = threads > 0 ? threads : UsableCores();
    // A few layers per thread at a time: the geometry of layers not yet
    // emitted is all that is kept.
    size_t chunk = static_cast<size_t>(threadCount) * 4;
    LinkSettings link{s.ExtrudedMaterialWidth * 0.5f, s.DisplayCuttingPlane, s.ShrinkQuality != 0, s.ShellCount};
    double rate = FilamentPerMillimetre(s, s.LayerThickness, s.extrusionFactor);
    LayerPathSettings layerPath{MoveSettingsOf(s), s.MinPrintSpeedZ, rate,
                                Retraction{s.RetractLength, s.RetractSpeed, s.RetractMinTravel}};
    bool loopsOrSolid = UsesLoopsOrSolidLayers(s);
    NeighbourOutlines neighbours(static_cast<size_t>(std::max(0, s.SolidBottomLayers)),
                                 static_cast<size_t>(std::max(0, s.SolidTopLayers)), files.size());
    // One chunk's geometry: everything its layers' commands are made from.
    struct ChunkGeometry {
        size_t first = 0, layers = 0;
        std::vector<CuttingPlane> planes;
        std::vector<std::vector<Vector2f>> infill;
        std::vector<std::vector<RatedLine>> thinWalls;
    };
    // Reads only the settings, the steps and the files, and writes only the
    // files' and neighbours' state, which the emitting below never touches.
    auto computeChunk = [&](size_t first) {
        ChunkGeometry chunkGeometry;
        chunkGeometry.first = first;
        size_t layers = chunkGeometry.layers = std::min(chunk, steps.size() - first);
        std::vector<float> heights;
        for (size_t layer = 0; layer < neighbours.LayersToCut(first, layers, steps.size()); ++layer)
            heights.push_back(steps[first + layer].sliceHeight);
        std::vector<CuttingPlane>& planes = chunkGeometry.planes = LinkedCuts(heights, files, link, threadCount);
        CutThinFiles(planes, first, heights.size(), thinCuts, files, link);
        neighbours.StartChunk(first, layers, planes);
        size_t planesToPrint = layers * files.size();
        chunkGeometry.infill.resize(planesToPrint);
        chunkGeometry.thinWalls.resize(planesToPrint);
        // The loops replace only offsetPolygons; the neighbours read polygons.
        std::vector<size_t> order = LargestFirst(planes, planesToPrint);
        ParallelFor(planesToPrint, threadCount, [&](size_t i) {
            size_t k = order[i];
            size_t layer = first + k / files.size();
            const LayerStep& step = steps[layer];
            LayerJob job{s, step.sliceHeight, step.printHeight, step.layerNumber};
            chunkGeometry.infill[k] = loopsOrSolid
                                          ? LoopsAndInfill(job, planes[k], neighbours.Of(layer, k % files.size()))
                                          : InfillInsideShells(job, planes[k]);
            chunkGeometry.thinWalls[k] = ThinWallMoves(s, planes[k], rate);
        });
        neighbours.EndChunk();
        return chunkGeometry;
    };
    CommandOutput output(s, result, startText, layerText, textOut);
    std::string fault;
    // While one chunk's commands are emitted here, the next chunk's geometry
    // is computed on another thread: two chunks at most are held at a time.
    std::future<ChunkGeometry> next;
    if (!steps.empty()) next = std::async(overlap ? std::launch::async : std::launch::deferred, computeChunk, 0);
    for (size_t first = 0; first < steps.size() && fault.empty(); first += chunk) {
        ChunkGeometry geometry = next.get();
        if (first + chunk < steps.size())
            next = std::async(overlap ? std::launch::async : std::launch::deferred, computeChunk, first + chunk);
        size_t layers = geometry.layers;
        std::vector<CuttingPlane>& planes = geometry.planes;
        std::vector<std::vector<Vector2f>>& infill = geometry.infill;
        std::vector<std::vector<RatedLine>>& thinWalls = geometry.thinWalls;
        for (size_t layer = 0; layer < layers && fault.empty(); ++layer) {
            const LayerStep& step = steps[first + layer];
            if (progress) {
                progress->SetValue(step.sliceHeight);
                progress->LetEventsRun();
            }
            if (s.FanLayer > 0 && step.layerNumber + 1 == s.FanLayer) commands.push_back(FanCommand(s));
            for (size_t f = 0; f < files.size(); ++f) {
                size_t k = layer * files.size() + f;
                size_t commandsBefore = commands.size();
                double eBefore = E;
                MakeLayerGCode(state, E, planes[k], infill[k], commands, step.printHeight, layerPath,
                               thinWalls[k]);
                report[f].chainsClosed += static_cast<int>(planes[k].chainsClosed);
                report[f].chainsDropped += static_cast<int>(planes[k].chainsDropped);
                CountLayer(report[f], fileHeights[f], CutHeight(thinCuts[f], first + layer, step.sliceHeight),
                           LaysMaterial(commands, commandsBefore, eBefore, E, s.UseIncrementalEcode));
            }
            fault = output.PutOut();
        }
    }
    if (fault.empty()) fault = output.Finish(endText);
    if (!fault.empty()) {
        result.refusal.push_back("the conversion came out unsound (" + fault + "); nothing was kept");
        commands.clear();
        result.text.clear();
        result.commandCount = 0;
        if (progress) progress->SetLabel("Refused");
        return result;
    }
    result.warnings =
        output.Warnings({s.FilamentDiameter, s.ExtrudedMaterialWidth, s.LayerThickness, ProfileNames()});
    for (const ConversionResult::FileReport& file : report)
        if (file.layersPrinted == 0)
            result.warnings.push_back(file.location +
                                      " prints nothing: no layer holds a line of it (it is thinner than a "
                                      "layer reaches, narrower than the shell, or its cuts never close)");
    if (progress) progress->SetLabel("Done");
    return result;
}
