/*
 * Slices eight awkward solids with the fast and the nice shrink and measures the result at two
 * stages. The first test cuts and links each layer itself and compares the shell with an exact
 * inset of the same outlines; the second runs the whole conversion through ConvertedSolid and
 * audits its G-code. Both take their cases from Solids(), paired with the two methods by
 * EverySolidAndMethod(). A separate test damages good G-code on purpose, so that the zero counts
 * expected of the audit mean something.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ExactInset.h"
#include "SlicerFixtures.h"
#include "geometry/Matrix4f.h"
#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "support/MeshFactory.h"
#include "support/SliceAudit.h"
#include "support/SolidFactory.h"

// Whole conversions of closed solids shaped to trouble a slicer: every
// layer's shell against the exact inset of its outlines, and the G-code read
// as a printer reads it against the solid itself.
namespace {

constexpr float kMiterLimit = 3;

// Holds a function rather than triangles, so a mesh is built only when its test runs and not when
// the cases are listed.
struct Solid {
    std::string name;
    std::function<std::vector<Triangle>()> make;
};

std::vector<Triangle> Joined(std::vector<Triangle> a, const std::vector<Triangle>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Triangle> Moved(std::vector<Triangle> triangles, const Vector3f& by) {
    for (Triangle& t : triangles) {
        t.A += by;
        t.B += by;
        t.C += by;
    }
    return triangles;
}

std::vector<Solid> Solids() {
    return {
        // Layers at 1.0, 3.0, 5.0, ... cut exactly through its vertex rings.
        {"TwistedStarBar", [] { return Moved(MakeTwistedExtrusion(StarOutline(5, 25, 6), 12, 24, 90), {30, 30, 0}); }},
        {"StarWithSharpTips", [] { return Moved(MakeTwistedExtrusion(StarOutline(12, 30, 4), 6, 1, 0), {35, 35, 0}); }},
        {"ThinWallsBesideABlock",
         [] {
             // MakeBox takes a corner and a size: these walls are 30 long and 0.5 and 1.2 thick,
             // and start 5 clear of the block. Joined only appends triangles, so the parts stay
             // separate bodies.
             return Joined(Joined(MakeBox({0, 0, 0}, {20, 20, 5}), MakeBox({25, 0, 0}, {30, 0.5f, 5})),
                           MakeBox({25, 5, 0}, {30, 1.2f, 5}));
         }},
        {"IslandsAndHoles",
         [] { return Joined(MakeBoxWithHole({0, 0, 0}, {30, 30, 4}, 10), MakeBox({40, 0, 0}, {10, 30, 4})); }},
        {"TubeInsideATube", [] { return Joined(MakeTube(20, 20, 15, 12, 4, 72), MakeTube(20, 20, 9, 6, 4, 48)); }},
        {"TurnedBoxes",
         [] {
             return Joined(TurnedAboutZ(MakeBox({0, 0, 0}, {20, 10, 4}), 17, 10, 5),
                           TurnedAboutZ(MakeBox({30, 0, 0}, {15, 15, 4}), 45, 37.5f, 7.5f));
         }},
        {"UvSphere", [] { return MakeUvSphere({25, 25, 20}, 20, 96, 48); }},
        {"HeightField",
         [] {
             // The height stays between 1 and 5, so no spot thins out to nothing, and layers above
             // 3 fall apart into separate hills.
             return MakeHeightField(10, 10, 100, 60, 80, 48, [](float x, float y) {
                 return 3 + 2 * std::sin(x / 5) * std::cos(y / 7);
             });
         }},
    };
}

struct ConvertedSolid {
    ProcessController settings;
    Project project;
    GCode gcode;

    ConvertedSolid(const std::vector<Triangle>& triangles, bool nice) {
        settings.ShrinkQuality = nice ? 1 : 0;
        project.rfo.Objects.resize(1);
        project.rfo.Objects[0].files.resize(1);
        project.rfo.Objects[0].files[0].model = ModelOf(triangles);
        // Has to come after the model is in place, since the bounds can only cover what the
        // project holds by then.
        project.UpdateProjectBounds();
        Converter converter;
        gcode = converter.ConvertToGCode(settings, project, "", "", "").gcode;
    }

    ConversionAudit Audit() const { return AuditConversion(settings, project, gcode, 0.01f); }
};

struct SolidAndMethod {
    Solid solid;
    bool nice;
};

// GoogleTest finds this through the type's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const SolidAndMethod& c, std::ostream* out) { *out << c.solid.name << (c.nice ? " nice" : " fast"); }

std::vector<SolidAndMethod> EverySolidAndMethod() {
    std::vector<SolidAndMethod> all;
    for (const Solid& solid : Solids())
        for (bool nice : {false, true}) all.push_back({solid, nice});
    return all;
}

class SolidConversion : public testing::TestWithParam<SolidAndMethod> {};

TEST_P(SolidConversion, EveryShellIsTheInsetOfItsLayer) {
    const SolidAndMethod& param = GetParam();
    ProcessController s;
    STLModel model = ModelOf(param.solid.make());
    // Half a line width for each shell: a width of 0.7 with 2 shells gives 0.7.
    float k = s.ExtrudedMaterialWidth * 0.5f * s.ShellCount;
    LinkSettings link{k};
    link.nice = param.nice;
    int layers = 0;
    for (float z = model.Min.z + s.LayerThickness * 0.5f; z < model.Max.z; z += s.LayerThickness, ++layers) {
        // As the conversion does: where the cut does not link, cut 0.1 higher.
        CuttingPlane plane;
        // Raised apart from z, so a layer that had to be cut higher does not shift the ones after
        // it. The assertion in the loop ends the retries at the model's top.
        float cutHeight = z;
        plane.Cut(model, cutHeight, Matrix4f::Identity());
        while (!plane.LinkOutlines(cutHeight, link)) {
            cutHeight += 0.1f;
            ASSERT_LT(cutHeight, model.Max.z) << "z " << z;
            plane.Cut(model, cutHeight, Matrix4f::Identity());
        }
        InsetComparison c = CompareWithExactInset(plane.polygons, plane.offsetPolygons, k, kMiterLimit, param.nice);
        EXPECT_TRUE(IsSoundInset(c, plane.offsetPolygons.empty(), k, kMiterLimit, param.nice))
            << "z " << z << ": area " << c.area << ", exact " << c.exactArea << ", differing " << c.differenceArea
            << ", nearest " << c.nearest << ", farthest " << c.farthest << (c.allInside ? "" : ", not inside");
    }
    EXPECT_GT(layers, 5);
}

TEST_P(SolidConversion, EveryMoveStaysOnTheSolidAndNoLayerIsLost) {
    const SolidAndMethod& param = GetParam();
    ConvertedSolid converted(param.solid.make(), param.nice);
    const ProcessController& s = converted.settings;
    ConversionAudit audit = converted.Audit();
    EXPECT_EQ(audit.movesOutside, 0) << "worst " << audit.worstOutside << " mm outside";
    EXPECT_EQ(audit.emptyLayers, 0);
    float k = s.ExtrudedMaterialWidth * 0.5f * s.ShellCount;
    // Infill ends lie on the second inset, whose corners may each move by the limit.
    EXPECT_LT(audit.deepestEnd, 2 * kMiterLimit * k + 0.01f);
    // An audit that found no layers would also report no moves outside and no empty layers, so the
    // layers that did get material are counted.
    size_t printed = 0;
    for (const LayerAudit& layer : audit.layers) printed += layer.extrusions > 0;
    EXPECT_GT(printed, 5u);
}

// The audit itself: it must see a move off the solid, a lost layer and
// material laid where no layer is.
TEST(SliceAuditTest, SeesPlantedFaults) {
    ConvertedSolid clean(MakeBox({0, 0, 0}, {20, 20, 4}), false);
    ConversionAudit good = clean.Audit();
    ASSERT_EQ(good.movesOutside, 0);
    ASSERT_EQ(good.emptyLayers, 0);
    float firstLayer = good.layers.front().printHeight;
    std::vector<GCodeCommand>& commands = clean.gcode.Commands;

    ConvertedSolid offSolid = clean;
    GCodeCommand stray = commands.back();
    stray.Kind = LinearMove;
    stray.Position = {60, 60, firstLayer};
    // Far above the amounts of a small box, so the move counts as laying material even where
    // amounts are running totals.
    stray.Extrusion = 1e6f;
    offSolid.gcode.Commands.push_back(stray);
    EXPECT_EQ(offSolid.Audit().movesOutside, 1);

    ConvertedSolid inAir = clean;
    // This time the height is the fault: 0.13 above the first layer falls between it and the next.
    stray.Position = {15, 15, firstLayer + 0.13f};
    inAir.gcode.Commands.push_back(stray);
    EXPECT_EQ(inAir.Audit().movesOutside, 1);

    ConvertedSolid lostLayer = clean;
    std::vector<GCodeCommand> kept;
    // The comparison is exact, so it relies on printHeight being the very value the moves carry.
    // Commands of other kinds stay, and the audit must still report the layer, as an empty one.
    for (const GCodeCommand& c : commands)
        if (c.Position.z != firstLayer || c.Kind != LinearMove) kept.push_back(c);
    lostLayer.gcode.Commands = kept;
    EXPECT_EQ(lostLayer.Audit().emptyLayers, 1);
}

INSTANTIATE_TEST_SUITE_P(FastAndNice, SolidConversion, testing::ValuesIn(EverySolidAndMethod()),
                         [](const testing::TestParamInfo<SolidAndMethod>& info) {
                             // Test names must be unique and may not hold spaces, so the solids'
                             // names have none and the method is added at the end.
                             return info.param.solid.name + (info.param.nice ? "Nice" : "Fast");
                         });

}  // namespace
