#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/Matrix4f.h"
#include "geometry/Project.h"
#include "ports/Progress.h"
#include "settings/ProcessController.h"
#include "slicer/ConversionResult.h"
#include "slicer/Converter.h"
#include "support/MeshFactory.h"
#include "SlicerFixtures.h"

namespace {

class RecordingProgress : public Progress {
public:
    void SetMaximum(double maximum) override { maxima.push_back(maximum); }
    void SetValue(double value) override { values.push_back(value); }
    void SetLabel(const std::string& label) override { labels.push_back(label); }
    void SetStepCount(std::size_t steps) override { stepCounts.push_back(steps); }
    void LetEventsRun() override { ++eventRuns; }
    std::vector<double> maxima, values;
    std::vector<std::string> labels;
    std::vector<std::size_t> stepCounts;
    int eventRuns = 0;
};

void AddFile(Project& p, const std::vector<Triangle>& triangles, size_t object = 0) {
    if (p.rfo.Objects.size() <= object) p.rfo.Objects.resize(object + 1);
    RFO_File file;
    file.model = ModelOf(triangles);
    p.rfo.Objects[object].files.push_back(file);
}

// The layer changes of the object layers (the raft's carry "Move Z").
std::vector<float> LayerHeights(const ConversionResult& run) {
    std::vector<float> heights;
    for (const GCodeCommand& c : run.gcode.Commands)
        if (c.Kind == LayerChange && c.Comment.empty()) heights.push_back(c.Position.z);
    return heights;
}

std::vector<GCodeCommand> MovesOfLayer(const ConversionResult& run, size_t layer) {
    std::vector<GCodeCommand> moves;
    size_t seen = 0;
    for (const GCodeCommand& c : run.gcode.Commands) {
        if (c.Kind == LayerChange && c.Comment.empty()) ++seen;
        else if (c.Kind == LinearMove && seen == layer + 1) moves.push_back(c);
    }
    return moves;
}

size_t Occurrences(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

// A conversion's result and the progress it reported.
struct Converted : ConversionResult {
    RecordingProgress progress;
};

Converted Convert(const ProcessController& s, const Project& p, Converter& converter) {
    Converted run;
    static_cast<ConversionResult&>(run) = converter.ConvertToGCode(s, p, "START", "LAYER", "END", &run.progress);
    return run;
}

Converted Convert(const ProcessController& s, const Project& p) {
    Converter converter;
    return Convert(s, p, converter);
}

// A 10 x 10 x 2 slab from the origin with the bounds set for it.
Project SlabProject() {
    Project p;
    AddFile(p, MakeBox({0, 0, 0}, {10, 10, 2}));
    p.UpdateProjectBounds();
    return p;
}

TEST(ConverterTest, SliceAndPrintHeightsAreReckonedAfreshForEveryLayer) {
    // Layer n is cut at low + (n + 1/2) t and printed at margin + n t, each
    // reckoned in double from the first layer with t = 0.4 (the thickness as
    // written, not the float 0.4000000060).  Summed up layer by layer in
    // floats, the cut of layer 7 would come out at 3.0000002, off the face
    // at z 3 of a model, and a 26th layer would start above the top.
    ProcessController s;
    Project p;
    AddFile(p, MakeBox({0, 0, 0}, {10, 10, 10}));
    p.UpdateProjectBounds();
    s.PrintMargin = {10, 10, 0.5f};
    Converted run = Convert(s, p);
    ASSERT_EQ(run.progress.values.size(), 26u);
    EXPECT_EQ(run.progress.values[0], 0);
    std::vector<float> heights = LayerHeights(run);
    ASSERT_EQ(heights.size(), 25u);
    const double t = 0.4;
    for (int n = 0; n < 25; ++n) {
        EXPECT_EQ(run.progress.values[n + 1], static_cast<float>((n + 0.5) * t)) << n;
        EXPECT_EQ(heights[n], static_cast<float>(0.5f + n * t)) << n;
    }
    EXPECT_EQ(run.progress.values[8], 3.0f);
    EXPECT_EQ(run.progress.values[25], 9.8f);
    EXPECT_EQ(heights[24], 10.1f);
    EXPECT_EQ(run.progress.labels, (std::vector<std::string>{"Converting", "Done"}));
    EXPECT_EQ(run.progress.maxima, (std::vector<double>{10}));
    EXPECT_EQ(run.progress.eventRuns, 25);
    EXPECT_EQ(run.progress.stepCounts, (std::vector<std::size_t>{25}));
    EXPECT_EQ(Occurrences(run.text, "LAYER"), 25u);
    EXPECT_EQ(run.text.rfind("START\n", 0), 0u);
    EXPECT_EQ(run.text.substr(run.text.size() - 4), "END\n");
    EXPECT_EQ(run.printOffset, Vector3f(10, 10, 0.5f));
}

TEST(ConverterTest, ShellIsPrintedAtTheMarginPlusHalfTheWidth) {
    ProcessController s;
    Project p = SlabProject();
    s.ShellOnly = true;
    Converted run = Convert(s, p);
    std::vector<GCodeCommand> moves = MovesOfLayer(run, 0);
    ASSERT_FALSE(moves.empty());
    for (const GCodeCommand& c : moves) {
        bool onShell = std::abs(c.Position.x - 10.35f) < 1e-4f || std::abs(c.Position.x - 19.65f) < 1e-4f ||
                       std::abs(c.Position.y - 10.35f) < 1e-4f || std::abs(c.Position.y - 19.65f) < 1e-4f;
        EXPECT_TRUE(onShell) << c.Position.x << "," << c.Position.y;
    }
}

TEST(ConverterTest, InfillIsLaidInsideTheShellUnlessShellOnly) {
    ProcessController s;
    Project p = SlabProject();
    Converted run = Convert(s, p);
    size_t withInfill = MovesOfLayer(run, 0).size();
    bool inside = false;
    for (const GCodeCommand& c : MovesOfLayer(run, 0))
        inside |= c.Position.x > 11 && c.Position.x < 19 && c.Position.y > 11 && c.Position.y < 19;
    EXPECT_FALSE(inside);  // infill ends sit on the inner boundary, 0.7 inside
    s.ShellOnly = true;
    EXPECT_LT(MovesOfLayer(Convert(s, p), 0).size(), withInfill);
}

TEST(ConverterTest, RaftLiftsTheFirstObjectLayer) {
    ProcessController s;
    Project p = SlabProject();
    s.RaftEnable = true;
    s.RaftBaseLayerCount = 1;
    s.RaftInterfaceLayerCount = 2;
    s.RaftBaseThickness = 1;
    s.RaftInterfaceThickness = 1;
    s.PrintMargin = {10, 10, 0.3f};
    Converted run = Convert(s, p);
    std::vector<float> heights = LayerHeights(run);
    ASSERT_FALSE(heights.empty());
    EXPECT_NEAR(heights[0], 0.3f + 1.2f, 1e-5f);
    EXPECT_EQ(run.printOffset, Vector3f(10 + 1.33f, 10 + 1.33f, 0.3f));
    // The object moves with the raft's margin.
    float minX = 1e9f;
    for (const GCodeCommand& c : MovesOfLayer(run, 0)) minX = std::min(minX, c.Position.x);
    EXPECT_NEAR(minX, 10 + 1.33f + 0.35f, 1e-4f);
}

TEST(ConverterTest, EveryFileGetsItsOwnLayerChangeGroup) {
    ProcessController s;
    Project p;
    AddFile(p, MakeBox({0, 0, 0}, {10, 10, 2}));
    AddFile(p, MakeBox({20, 0, 0}, {5, 5, 2}), 1);
    p.UpdateProjectBounds();
    Converted run = Convert(s, p);
    EXPECT_EQ(LayerHeights(run).size(), 10u);
    EXPECT_EQ(Occurrences(run.text, "LAYER"), 10u);
}

// Beside the slab (x 0 to 10): a box that starts at z 0.45 (x 20 to 25), and
// an open box (x 40 on) of the width and depth given, up to z 0.45,
// without its +x side (and its -x side).
std::vector<Triangle> SlabWithOpenBox(float openWidth, float openDepth, bool openAtBothEnds) {
    std::vector<Triangle> triangles = MakeBox({0, 0, 0}, {10, 10, 2});
    std::vector<Triangle> open = MakeBox({40, 0, 0}, {openWidth, openDepth, 0.45f});
    open.erase(std::remove_if(open.begin(), open.end(),
                              [&](const Triangle& t) {
                                  return t.Normal.x > 0.5f || (openAtBothEnds && t.Normal.x < -0.5f);
                              }),
               open.end());
    std::vector<Triangle> upper = MakeBox({20, 0, 0.45f}, {5, 5, 1.55f});
    triangles.insert(triangles.end(), open.begin(), open.end());
    triangles.insert(triangles.end(), upper.begin(), upper.end());
    return triangles;
}

bool ReachesX(const std::vector<GCodeCommand>& moves, float from, float to) {
    for (const GCodeCommand& c : moves)
        if (c.Position.x > from && c.Position.x < to) return true;
    return false;
}

TEST(ConverterTest, FailingCutRetriesHigherAndPrintsAtTheLayersHeight) {
    // The open box is two lines 30 long and 15 apart: spanning both gaps
    // would take more than kChordShare of their length, and leaving them
    // out more than half the cut's, so layer 0 (slice 0.2) is cut again,
    // and links at 0.5, where it prints the upper box too.
    ProcessController s;
    Project p;
    AddFile(p, SlabWithOpenBox(30, 15, true));
    p.UpdateProjectBounds();
    s.ShellOnly = true;
    Converter converter;
    Converted run = Convert(s, p, converter);
    std::vector<float> heights = LayerHeights(run);
    ASSERT_EQ(heights.size(), 5u);
    EXPECT_FLOAT_EQ(heights[0], 0);
    EXPECT_TRUE(ReachesX(MovesOfLayer(run, 0), 30, 35));
    EXPECT_FALSE(ReachesX(MovesOfLayer(run, 0), 50, 1e9f));
    EXPECT_FALSE(MovesOfLayer(run, 0).empty());
    EXPECT_EQ(run.report[0].chainsClosed, 0);
    EXPECT_EQ(run.report[0].chainsDropped, 0);
}

TEST(ConverterTest, OpenBoxIsClosedAtItsOwnHeightAndCounted) {
    // Without its +x side the open box's cut is one chain round three sides,
    // closed by the missing side: layer 0 prints it at its own height, and
    // not the upper box above it.
    ProcessController s;
    Project p;
    AddFile(p, SlabWithOpenBox(5, 5, false));
    p.UpdateProjectBounds();
    s.ShellOnly = true;
    Converter converter;
    Converted run = Convert(s, p, converter);
    // The moves are 10 over, by the print margin.
    EXPECT_TRUE(ReachesX(MovesOfLayer(run, 0), 50, 56));
    EXPECT_FALSE(ReachesX(MovesOfLayer(run, 0), 30, 36));
    EXPECT_TRUE(ReachesX(MovesOfLayer(run, 2), 30, 36));
    ASSERT_EQ(run.report.size(), 1u);
    EXPECT_EQ(run.report[0].chainsClosed, 1);
    EXPECT_EQ(run.report[0].chainsDropped, 0);
}

TEST(ConverterTest, MeshThatNeverLinksEndsAtItsTopWithOnlyLayerChanges) {
    // A free-standing wall: its cut is an open chain at every height.
    std::vector<Triangle> wall = {{{0, 0, 0}, {10, 0, 0}, {10, 0, 2}, {0, -1, 0}},
                                  {{0, 0, 0}, {10, 0, 2}, {0, 0, 2}, {0, -1, 0}}};
    CuttingPlane plane;
    plane.Cut(ModelOf(wall), 1, Matrix4f::Identity());
    ASSERT_FALSE(plane.LinkOutlines(1, LinkSettings{0.35f}));
    ProcessController s;
    Project p;
    AddFile(p, wall);
    p.UpdateProjectBounds();
    Converted run = Convert(s, p);
    EXPECT_EQ(LayerHeights(run).size(), 5u);
    for (const GCodeCommand& c : run.gcode.Commands) EXPECT_NE(c.Kind, LinearMove);
}

TEST(ConverterTest, CornersThatAreNotFiniteDoNotKeepTheRetriesGoing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Triangle> triangles = MakeBox({0, 0, 0}, {10, 10, 2});
    triangles.push_back({{0, 0, 0}, {1, 0, inf}, {0, 1, 1}, {1, 0, 0}});
    triangles.push_back({{3, 0, nan}, {4, 0, 1}, {3, 1, 0.5f}, {1, 0, 0}});
    ProcessController s;
    Project p;
    AddFile(p, triangles);
    p.projectMin = {0, 0, 0};
    p.projectMax = {10, 10, 2};
    Converted run = Convert(s, p);
    EXPECT_EQ(LayerHeights(run).size(), 5u);
    for (const GCodeCommand& c : run.gcode.Commands)
        EXPECT_TRUE(std::isfinite(c.Position.x) && std::isfinite(c.Position.y) && std::isfinite(c.Extrusion));
}

TEST(ConverterTest, AnyNonZeroQualityIsTheNiceMethod) {
    std::vector<std::string> texts;
    for (int quality : {0, 1, 5}) {
        ProcessController s;
        Project p;
        AddFile(p, MakeBoxWithHole({0, 0, 0}, {20, 20, 2}, 10));
        p.UpdateProjectBounds();
        s.ShrinkQuality = quality;
        texts.push_back(Convert(s, p).text);
    }
    EXPECT_NE(texts[0], texts[1]);
    EXPECT_EQ(texts[1], texts[2]);
}

// Nothing to print is refused before any layer runs, and says so.
TEST(ConverterTest, EmptyProjectIsRefusedWithoutRunningALayer) {
    for (bool boundsUpdated : {false, true}) {
        ProcessController s;
        Project p;
        if (boundsUpdated) p.UpdateProjectBounds();
        Converter converter;
        Converted run = Convert(s, p, converter);
        EXPECT_EQ(run.progress.eventRuns, 0) << boundsUpdated;
        EXPECT_TRUE(run.gcode.Commands.empty());
        EXPECT_EQ(run.text, "");
        EXPECT_EQ(run.progress.labels.back(), "Refused");
        EXPECT_EQ(run.refusal, std::vector<std::string>{"the project has no facets to print"});
    }
}

TEST(ConverterTest, LayerThicknessThatIsNotPositiveIsRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float thickness : {0.0f, -0.4f, nan}) {
        ProcessController s;
    Project p = SlabProject();
        s.LayerThickness = thickness;
        Converter converter;
        Converted run = Convert(s, p, converter);
        EXPECT_EQ(run.progress.eventRuns, 0) << thickness;
        EXPECT_TRUE(run.gcode.Commands.empty());
        EXPECT_EQ(run.text, "");
        ASSERT_EQ(run.refusal.size(), 1u) << thickness;
        EXPECT_NE(run.refusal[0].find("the setting LayerThickness is"), std::string::npos) << run.refusal[0];
    }
}

TEST(ConverterTest, InfillSpacingThatIsNotPositiveIsRefused) {
    ProcessController s;
    Project p = SlabProject();
    s.InfillDistance = 0;
    Converted run = Convert(s, p);
    EXPECT_EQ(run.text, "");
    EXPECT_TRUE(run.gcode.Commands.empty());
    EXPECT_EQ(run.refusal,
              std::vector<std::string>{"the setting InfillDistance is 0, outside 0.1 to 10"});
}

TEST(ConverterTest, EmitterStateCarriesOverWithinAConverterOnly) {
    ProcessController s;
    Project p = SlabProject();
    Converter first;
    std::string once = Convert(s, p, first).text;
    std::string again = Convert(s, p, first).text;
    std::string fresh = Convert(s, p).text;
    EXPECT_EQ(once, fresh);
    EXPECT_NE(once, again);
    EXPECT_FLOAT_EQ(first.state.LastLayerZ, 1.6f);
}

TEST(ConverterTest, EachResultHoldsOnlyItsOwnConversion) {
    ProcessController s;
    Project p = SlabProject();
    Converter converter;
    converter.ConvertToGCode(s, p, "S", "L", "E", nullptr);
    ConversionResult second = converter.ConvertToGCode(s, p, "S", "L", "E", nullptr);
    EXPECT_EQ(second.text.rfind("S\n", 0), 0u);
    EXPECT_EQ(second.text.find("S\n", 1), std::string::npos);
    EXPECT_EQ(LayerHeights(second).size(), 5u);
}

}  // namespace

TEST(ConverterReport, CountsPerFileTheLayersThatPrintNothing) {
    ProcessController s;
    Project p;
    AddFile(p, MakeBox({0, 0, 0}, {10, 10, 4}));
    AddFile(p, MakeBox({20, 0, 0}, {20, 0.3f, 4}));  // narrower than half a line
    AddFile(p, MakeBox({0, 20, 0}, {10, 10, 2}), 1);
    p.rfo.Objects[0].files[0].location = "cube.stl";
    p.rfo.Objects[0].files[1].location = "wall.stl";
    p.UpdateProjectBounds();
    Converter converter;
    ConversionResult run = converter.ConvertToGCode(s, p, "", "", "");
    ASSERT_EQ(run.report.size(), 3u);
    EXPECT_EQ(run.report[0].location, "cube.stl");
    EXPECT_EQ(run.report[0].layersReached, 10);  // slice heights 0.2 to 3.8
    EXPECT_EQ(run.report[0].layersEmpty, 0);
    EXPECT_EQ(run.report[1].location, "wall.stl");
    EXPECT_EQ(run.report[1].layersReached, 10);
    EXPECT_EQ(run.report[1].layersEmpty, 10);
    EXPECT_EQ(run.report[2].layersReached, 5);  // the lower block of the second object
    EXPECT_EQ(run.report[2].layersEmpty, 0);

    // A second conversion starts its report afresh.
    p.rfo.Objects.resize(1);
    EXPECT_EQ(converter.ConvertToGCode(s, p, "", "", "").report.size(), 2u);
}

// The first extruding move's height of the first layer that has lines.
float FirstExtrudingZ(const ConversionResult& run) {
    double e = 0;
    for (const GCodeCommand& c : run.gcode.Commands) {
        if (c.Kind == LinearMove && c.Extrusion > e) return c.Position.z;
        if (c.Kind == LinearMove || c.Kind == FilamentMove) e = c.Extrusion;
    }
    return -1;
}

TEST(ConverterTest, FirstLayerAtLayerHeightPrintsEveryLayerAtItsTop) {
    struct Case {
        const char* name;
        bool raft;
        float firstObjectLayer;
        float firstExtrusion;
    };
    // Raft: a base layer 0.4 thick, two interface layers 0.6 thick.
    const Case cases[] = {{"no raft", false, 0.3f + 0.4f, 0.3f + 0.4f},
                          {"raft", true, 0.3f + 0.4f + 2 * 0.6f + 0.4f, 0.3f + 0.4f}};
    for (const Case& c : cases) {
        ProcessController s;
    Project p = SlabProject();
        s.PrintMargin.z = 0.3f;
        s.FirstLayerAtLayerHeight = true;
        s.RaftEnable = c.raft;
        s.RaftBaseLayerCount = 1;
        s.RaftInterfaceLayerCount = 2;
        s.RaftInterfaceThickness = 1.5f;
        Converted run = Convert(s, p);
        std::vector<float> heights = LayerHeights(run);
        ASSERT_FALSE(heights.empty()) << c.name;
        EXPECT_NEAR(heights[0], c.firstObjectLayer, 1e-5f) << c.name;
        EXPECT_NEAR(FirstExtrudingZ(run), c.firstExtrusion, 1e-5f) << c.name;
        for (size_t i = 1; i < heights.size(); ++i) EXPECT_NEAR(heights[i] - heights[i - 1], 0.4f, 1e-5f) << c.name;
    }
}

// With the filament's diameter, a line's E is its length times the bead
// (a rectangle with round sides) over the filament's section.
TEST(ConverterTest, FilamentDiameterTurnsPathIntoTheFilamentThatFillsTheBead) {
    ProcessController s;
    Project p = SlabProject();
    s.FilamentDiameter = 1.75f;
    s.ExtrudedMaterialWidth = 0.5f;
    s.extrusionFactor = 0.9f;
    s.UseIncrementalEcode = false;  // every move its own amount
    Converted run = Convert(s, p);
    const double pi = 3.14159265358979323846;
    double bead = (0.5 - 0.4) * 0.4 + pi * 0.4 * 0.4 / 4;
    double rate = 0.9 * bead / (pi * 1.75 * 1.75 / 4);
    Vector3f at;
    int lines = 0;
    for (const GCodeCommand& c : run.gcode.Commands) {
        if (c.Kind != LinearMove) continue;
        if (c.Extrusion > 0) {
            EXPECT_NEAR(c.Extrusion, (c.Position - at).length() * rate, 1e-6) << "line to " << c.Position.x;
            ++lines;
        }
        at = c.Position;
    }
    EXPECT_GT(lines, 8);
}

// Counted from the first object layer as 1.
TEST(ConverterTest, TheFanIsTurnedOnBeforeItsLayer) {
    ProcessController s;
    Project p = SlabProject();
    s.FanLayer = 3;
    s.FanSpeed = 128;
    Converted run = Convert(s, p);
    EXPECT_EQ(Occurrences(run.text, "M106 S128\n"), 1u);
    size_t fan = run.text.find("M106");
    size_t thirdLayer = run.text.find("Z0.8 F70");
    ASSERT_NE(thirdLayer, std::string::npos);
    EXPECT_LT(fan, thirdLayer);
    EXPECT_GT(fan, run.text.find("Z0.4 F70"));
}

// A running total goes on from the raft: the first object layer does not
// pull the raft's filament back out of the nozzle.
TEST(ConverterTest, TheObjectLayersGoOnFromTheRaftsTotal) {
    ProcessController s;
    Project p = SlabProject();
    s.RaftEnable = true;
    Converted run = Convert(s, p);
    double e = 0;
    for (const GCodeCommand& c : run.gcode.Commands) {
        if (c.Kind != LinearMove && c.Kind != LayerChange) continue;
        EXPECT_GE(c.Extrusion, e) << "E goes back at z " << c.Position.z;
        e = c.Extrusion;
    }
    EXPECT_GT(e, 0);
}

// Solid layers read their neighbours' outlines across the chunks of layers
// computed together: one thread (chunks of 4 layers) gives the bytes of
// sixteen (one chunk for the whole part).
TEST(FastConversionWithSolidLayers, DoNotDependOnHowTheLayersAreChunked) {
    ProcessController s;
    Project p;
    AddFile(p, MakeBox({0, 0, 0}, {20, 20, 2}));
    AddFile(p, MakeBox({5, 5, 2}, {10, 10, 8}));  // a column on the slab: its top faces up
    p.UpdateProjectBounds();
    s.LayerThickness = 0.2f;
    s.ExtrudedMaterialWidth = 0.45f;
    s.PerimeterCount = 2;
    s.SolidTopLayers = 3;
    s.SolidBottomLayers = 3;
    std::string texts[2];
    int threads[2] = {1, 16};
    for (int i = 0; i < 2; ++i) {
        Converter converter;
        converter.threads = threads[i];
        ConversionResult run = converter.ConvertToGCode(s, p, "", "", "");
        ASSERT_TRUE(run.refusal.empty());
        texts[i] = run.text;
    }
    EXPECT_GT(texts[0].size(), 10000u);
    EXPECT_TRUE(texts[0] == texts[1]) << "one thread and sixteen differ";
}

// A file none of whose cuts closes (a lone standing facet) is named, beside
// one that prints.
TEST(ConverterReport, AFileThatPrintsNothingIsNamedInTheWarnings) {
    ProcessController s;
    Project p;
    AddFile(p, MakeBox({0, 0, 0}, {10, 10, 2}));
    AddFile(p, {Triangle{{20, 20, 0}, {30, 20, 0}, {25, 20, 2}, {0, -1, 0}}});
    p.rfo.Objects[0].files[0].location = "block.stl";
    p.rfo.Objects[0].files[1].location = "pin.stl";
    p.UpdateProjectBounds();
    Converter converter;
    ConversionResult run = converter.ConvertToGCode(s, p, "", "", "");
    ASSERT_EQ(run.report.size(), 2u);
    EXPECT_GT(run.report[0].layersPrinted, 0);
    EXPECT_EQ(run.report[1].layersPrinted, 0);
    int named = 0;
    for (const std::string& warning : run.warnings) {
        EXPECT_EQ(warning.find("block.stl"), std::string::npos) << warning;
        if (warning.rfind("pin.stl prints nothing", 0) == 0) ++named;
    }
    EXPECT_EQ(named, 1);
}
