// Where each layer cuts each model file: at the layer's middle, reckoned
// exactly, a face lying in the plane taking the section just below; a file
// that no middle reaches at the middle of the part of a layer it fills.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "geometry/STLModel.h"
#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "slicer/LayerHeights.h"
#include "slicer/ThinCuts.h"
#include "support/MeshFactory.h"
#include "support/SliceAudit.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

TEST(LayerHeightTest, MiddlesAndPrintHeightsUseTheThicknessAsWritten) {
    EXPECT_EQ(AsWritten(0.2f), 0.2);
    EXPECT_EQ(AsWritten(0.35f), 0.35);
    EXPECT_EQ(AsWritten(1.0f / 3), 0.33333334);  // eight digits: no shorter decimal reads back
    EXPECT_EQ(LayerMiddle(0, 0.2f, 6), 1.3f);  // the float 0.2 six and a half times is 1.3000001
    EXPECT_EQ(LayerMiddle(0, 0.4f, 7), 3.0f);
    EXPECT_EQ(LayerMiddle(-1.5f, 0.4f, 0), -1.3f);
    EXPECT_EQ(LayerPrintHeight(0.5f, 0.4f, 24), 10.1f);
    EXPECT_EQ(LayerPrintHeight(0.3f, 0.1f, 1000), 100.3f);
}

struct ThinCase {
    const char* name;
    float bottom, top;
    bool cut;
    size_t layer;
    float height;
};

TEST(LayerHeightTest, AFileNoMiddleReachesIsCutWhereItFillsTheLayerMost) {
    const std::vector<float> middles = {0.2f, 0.6f, 1.0f, 1.4f};  // 0.4 thick layers from 0
    const ThinCase cases[] = {
        {"a middle inside", 0, 0.5f, false, 0, 0},
        {"a middle at the top", 0, 0.2f, false, 0, 0},
        {"thinner than half a layer", 0, 0.1f, true, 0, 0.05f},
        {"between two middles, more in the upper layer", 0.35f, 0.55f, true, 1, 0.475f},
        {"between two middles, more in the lower layer", 0.25f, 0.45f, true, 0, 0.325f},
        {"an equal part of two layers: the lower", 1.05f, 1.35f, true, 2, 1.125f},
        {"bottom at a middle, top below the next", 0.6f, 0.9f, true, 1, 0.7f},
        {"flat", 0.3f, 0.3f, false, 0, 0},
        {"above every layer", 1.7f, 1.8f, false, 0, 0},
        {"empty", INFINITY, -INFINITY, false, 0, 0},
    };
    for (const ThinCase& c : cases) {
        std::optional<ThinCut> cut = ThinCutOf(middles, 0.4f, c.bottom, c.top);
        ASSERT_EQ(cut.has_value(), c.cut) << c.name;
        if (!cut) continue;
        EXPECT_EQ(cut->layer, c.layer) << c.name;
        EXPECT_NEAR(cut->height, c.height, 1e-6f) << c.name;
    }
}

// What one layer prints: the extent of its extruding moves, per file (told
// apart by x: file k lies from x = 20 k on).
struct PrintedLayer {
    std::map<int, std::vector<float>> extent;  // file -> min x, max x, min y, max y
};

std::map<int, PrintedLayer> PrintedLayers(const ProcessController& s, const GCode& gcode, float spacing = 20) {
    std::map<int, PrintedLayer> layers;
    double e = 0;
    for (const GCodeCommand& c : gcode.Commands) {
        bool moves = c.Kind == LinearMove || c.Kind == LinearMove3D || c.Kind == RapidMove;
        if (!moves) continue;
        bool extrudes = c.Kind == LinearMove && (s.UseIncrementalEcode ? c.Extrusion > e : c.Extrusion > 0);
        e = c.Extrusion;
        if (!extrudes) continue;
        int layer = static_cast<int>(std::lround((c.Position.z - s.PrintMargin.z) / AsWritten(s.LayerThickness)));
        float x = c.Position.x - s.PrintMargin.x, y = c.Position.y - s.PrintMargin.y;
        int file = static_cast<int>(std::floor((x + 1) / spacing));
        std::vector<float>& extent = layers[layer].extent[file];
        if (extent.empty()) extent = {x, x, y, y};
        extent = {std::min(extent[0], x), std::max(extent[1], x), std::min(extent[2], y), std::max(extent[3], y)};
    }
    return layers;
}

void AddFile(Project& p, const std::vector<Triangle>& triangles) {
    if (p.rfo.Objects.empty()) p.rfo.Objects.resize(1);
    RFO_File file;
    file.model = ModelOf(triangles);
    p.rfo.Objects[0].files.push_back(file);
}

ConversionResult Converted(const ProcessController& s, Project& p) {
    p.UpdateProjectBounds();
    Converter converter;
    ConversionResult result = converter.ConvertToGCode(s, p, "", "", "");
    EXPECT_TRUE(result.refusal.empty());
    return result;
}

void ExpectAuditClean(const ProcessController& s, const Project& p, const GCode& gcode, const std::string& what) {
    ConversionAudit audit = AuditConversion(s, p, gcode, 0.01f);
    EXPECT_EQ(audit.emptyLayers, 0) << what;
    EXPECT_EQ(audit.movesOutside, 0) << what << ": worst " << audit.worstOutside;
}

// 15 x 15 blocks from x = 20 k, and which of them each layer prints.
struct BlockCase {
    const char* name;
    float thickness;
    std::vector<std::pair<float, float>> blocks;  // bottom, top
    std::vector<std::string> layers;              // per layer, the blocks printed: "A", "AB", ""
};

TEST(LayerHeightTest, EveryBlockPrintsTheLayersItReaches) {
    // Layer counts as PrusaSlicer 2.5 prints such blocks at the same layer
    // height: a layer prints a block when its middle lies in the block (a
    // top at the middle counting), and a block no middle reaches gets the
    // layer it fills most.
    const BlockCase cases[] = {
        {"0.2 sheet, top at the first middle", 0.4f, {{0, 0.2f}}, {"A"}},
        {"0.1 sheet", 0.4f, {{0, 0.1f}}, {"A"}},
        {"0.2 sheet, 0.5 layers", 0.5f, {{0, 0.2f}}, {"A"}},
        {"0.5 block: its top half layer is left out", 0.4f, {{0, 0.5f}}, {"A"}},
        {"0.6 block: top at the second middle", 0.4f, {{0, 0.6f}}, {"A", "A"}},
        {"1.3 block, 0.2 layers: top at the seventh middle", 0.2f, {{0, 1.3f}},
         {"A", "A", "A", "A", "A", "A", "A"}},
        {"a sheet beside a block", 0.4f, {{0, 2}, {0, 0.1f}}, {"AB", "A", "A", "A", "A"}},
        {"a thin block between two middles", 0.4f, {{0, 2}, {1.05f, 1.35f}}, {"A", "A", "AB", "A", "A"}},
        {"a block standing on a middle", 0.4f, {{0, 3}, {3, 5}},
         {"A", "A", "A", "A", "A", "A", "A", "A", "B", "B", "B", "B", "B"}},
        {"a sheet above the bed", 0.4f, {{1, 1.1f}}, {"A"}},
    };
    const float w = 0.7f;
    for (const BlockCase& c : cases) {
        ProcessController s;
        s.LayerThickness = c.thickness;
        Project p;
        for (size_t k = 0; k < c.blocks.size(); ++k)
            AddFile(p, MakeBox({20.0f * k, 0, c.blocks[k].first}, {15, 15, c.blocks[k].second - c.blocks[k].first}));
        ConversionResult result = Converted(s, p);
        std::map<int, PrintedLayer> printed = PrintedLayers(s, result.gcode);
        for (const auto& layer : printed) {
            ASSERT_LT(static_cast<size_t>(layer.first), c.layers.size()) << c.name << ": extra layer";
            std::string files;
            for (const auto& file : layer.second.extent) {
                files += static_cast<char>('A' + file.first);
                const std::vector<float>& extent = file.second;
                float x0 = 20.0f * file.first;
                EXPECT_NEAR(extent[0], x0 + w / 2, 1e-3f) << c.name << " layer " << layer.first;
                EXPECT_NEAR(extent[1], x0 + 15 - w / 2, 1e-3f) << c.name << " layer " << layer.first;
                EXPECT_NEAR(extent[2], w / 2, 1e-3f) << c.name << " layer " << layer.first;
                EXPECT_NEAR(extent[3], 15 - w / 2, 1e-3f) << c.name << " layer " << layer.first;
            }
            EXPECT_EQ(files, c.layers[layer.first]) << c.name << " layer " << layer.first;
        }
        size_t printedLayers = 0;
        for (const std::string& files : c.layers) printedLayers += !files.empty();
        EXPECT_EQ(printed.size(), printedLayers) << c.name;
        for (const ConversionResult::FileReport& file : result.report) {
            EXPECT_GT(file.layersPrinted, 0) << c.name;
            EXPECT_EQ(file.layersEmpty, 0) << c.name;
        }
        for (const std::string& warning : result.warnings)
            EXPECT_EQ(warning.find("prints nothing"), std::string::npos) << c.name << ": " << warning;
        ExpectAuditClean(s, p, result.gcode, c.name);
    }
}

// A 30 x 30 x 3 slab with a 10 mm wide wall along its -X edge, up to 10:
// its profile in x and z extruded along Y, the ends fans from the origin.
std::vector<Triangle> SlabWithWall() {
    const Vector2f profile[] = {{0, 0}, {30, 0}, {30, 3}, {10, 3}, {10, 10}, {0, 10}};
    const size_t n = 6;
    auto at = [&](size_t i, float y) { return Vector3f(profile[i % n].x, y, profile[i % n].y); };
    auto facet = [](Vector3f a, Vector3f b, Vector3f c) { return Triangle{a, b, c, FacetNormal(a, b, c)}; };
    std::vector<Triangle> out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(facet(at(i, 0), at(i, 30), at(i + 1, 30)));
        out.push_back(facet(at(i, 0), at(i + 1, 30), at(i + 1, 0)));
    }
    for (size_t i = 1; i + 1 < n; ++i) {
        out.push_back(facet(at(0, 0), at(i, 0), at(i + 1, 0)));
        out.push_back(facet(at(0, 30), at(i + 1, 30), at(i, 30)));
    }
    return out;
}

// The slab's top at z 3 is the middle of layer 7 (0.4 layers): that layer
// prints the slab, the ones above only the wall.
void ExpectSlabUpToThreeThenWall(const ProcessController& s, Project& p, const std::string& what) {
    const float w = 0.7f;
    ConversionResult result = Converted(s, p);
    std::map<int, PrintedLayer> printed = PrintedLayers(s, result.gcode, 1000);
    ASSERT_EQ(printed.size(), 25u) << what;
    for (const auto& layer : printed) {
        const std::vector<float>& extent = layer.second.extent.at(0);
        float right = layer.first <= 7 ? 30 : 10;
        EXPECT_NEAR(extent[0], w / 2, 1e-3f) << what << " layer " << layer.first;
        EXPECT_NEAR(extent[1], right - w / 2, 1e-3f) << what << " layer " << layer.first;
        EXPECT_NEAR(extent[2], w / 2, 1e-3f) << what << " layer " << layer.first;
        EXPECT_NEAR(extent[3], 30 - w / 2, 1e-3f) << what << " layer " << layer.first;
    }
    ExpectAuditClean(s, p, result.gcode, what);
}

TEST(LayerHeightTest, ASlabsTopAtAMiddlePrintsTheSlab) {
    ProcessController s;
    Project p;
    AddFile(p, SlabWithWall());
    ExpectSlabUpToThreeThenWall(s, p, "as built");
}

TEST(LayerHeightTest, ASlabTurnedOntoItsBottomWhenReadStillPrintsAtItsTop) {
    // Stood on its side, the slab's bottom faces +Y; reading turns it back
    // by a quarter turn about X, which must leave its top exactly at 3.
    std::vector<Triangle> onItsSide = SlabWithWall();
    for (Triangle& t : onItsSide)
        for (Vector3f* p : {&t.A, &t.B, &t.C, &t.Normal}) *p = Vector3f(p->x, -p->z, p->y);
    TempDir dir;
    std::string path = dir.file("slab.stl");
    ASSERT_TRUE(WriteStlBinary(path, onItsSide));
    ProcessController s;
    Project p;
    p.rfo.Objects.resize(1);
    RFO_File file;
    ASSERT_TRUE(file.model.Read(path));
    ASSERT_EQ(file.model.Max, Vector3f(30, 30, 10));
    p.rfo.Objects[0].files.push_back(file);
    ExpectSlabUpToThreeThenWall(s, p, "turned when read");
}

}  // namespace
