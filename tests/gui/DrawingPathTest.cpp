// The view's fast drawing against the plain drawing it replaces, read back
// from OpenGL: the same picture for a model with polygons and its G-code,
// and again after the G-code or the models changed, where the fast picture
// must also match one drawn from freshly built arrays.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ViewPixels.h"
#include "app/draw/DrawCaches.h"
#include "app/draw/DrawingPath.h"
#include "support/MeshFactory.h"

namespace {

// Pixels where some channel differs by more than the tolerance.
int CountFarApart(const Pixels& a, const Pixels& b, int tolerance) {
    int count = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3)
        for (size_t c = i; c < i + 3; ++c)
            if (std::abs(a.rgb[c] - b.rgb[c]) > tolerance) {
                ++count;
                break;
            }
    return count;
}

Pixels DrawnBy(ModelViewController& view, DrawingPath path) {
    SetDrawingPath(path);
    Pixels pixels = ReadView(view);
    SetDrawingPath(DrawingPath::Fast);
    return pixels;
}

struct Scene {
    const char* name;
    std::vector<Triangle> model;
};

class DrawingPathTest : public GuiFixture, public testing::WithParamInterface<Scene> {
protected:
    void SetUp() override {
        ProcessController& s = controller->process;
        s.DisplayPolygons = true;
        s.DisplayGCode = true;
        Load(GetParam().model);
        Show();
    }
    void TearDown() override { SetDrawingPath(DrawingPath::Fast); }

    void Load(const std::vector<Triangle>& model) {
        controller->project.rfo.AddModel(ModelOf(model), "model.stl");
        controller->UpdateProjectBounds();
        controller->InitEditors();
        controller->ConvertToGCode();
    }

    // The fast picture, checked against the plain one and against a fast
    // one drawn after every array was thrown away.
    Pixels ExpectSamePicture(const std::string& when) {
        Pixels fast = DrawnBy(*controller, DrawingPath::Fast);
        Pixels plain = DrawnBy(*controller, DrawingPath::Plain);
        InvalidateDrawCaches();
        Pixels fresh = DrawnBy(*controller, DrawingPath::Fast);
        int allowed = fast.width * fast.height / 10000;
        EXPECT_LE(CountFarApart(fast, plain, 1), allowed) << GetParam().name << ", " << when << ": against plain";
        EXPECT_EQ(CountDifferent(fast, fresh), 0) << GetParam().name << ", " << when << ": against fresh arrays";
        return fast;
    }
};

TEST_P(DrawingPathTest, FastPictureMatchesPlainAndFollowsChanges) {
    ASSERT_FALSE(controller->gcode.Commands.empty());
    ProcessController& s = controller->process;
    int area = controller->w() * controller->h();

    Pixels first = ExpectSamePicture("model and G-code");
    s.DisplayGCode = false;
    Pixels modelOnly = ExpectSamePicture("model alone");
    s.DisplayPolygons = false;
    Pixels gridOnly = ReadView(*controller);
    s.DisplayPolygons = true;
    s.DisplayGCode = true;
    EXPECT_GT(CountDifferent(first, modelOnly), area / 100) << "the G-code does not show";
    EXPECT_GT(CountDifferent(modelOnly, gridOnly), area / 50) << "the model does not show";

    // New G-code: the first half of the commands only.
    controller->gcode.Commands.resize(controller->gcode.Commands.size() / 2);
    controller->RedrawView();
    Pixels halfGCode = ExpectSamePicture("half of the G-code");
    EXPECT_GT(CountDifferent(first, halfGCode), area / 1000) << "the shorter G-code does not show";

    // The model goes and a smaller one comes in its place.
    controller->project.rfo.Objects.clear();
    controller->RedrawView();
    Pixels noModel = ExpectSamePicture("models gone");
    EXPECT_GT(CountDifferent(halfGCode, noModel), area / 50) << "the model is still drawn";
    controller->project.rfo.AddModel(ModelOf(MakeBox({20, 20, 0}, {30, 30, 30})), "box.stl");
    controller->RedrawView();
    Pixels box = ExpectSamePicture("another model");
    EXPECT_GT(CountDifferent(noModel, box), area / 200) << "the new model does not show";
}

INSTANTIATE_TEST_SUITE_P(Scenes, DrawingPathTest,
                         testing::Values(Scene{"large facets", MakeBoxWithHole({0, 0, 0}, {40, 40, 20}, 16)},
                                         // more corners than one indexed draw takes
                                         Scene{"fine torus", MakeTessellatedSolid(150000)}),
                         [](const testing::TestParamInfo<Scene>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
