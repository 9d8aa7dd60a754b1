// The view's fast drawing against the plain drawing it replaces, read back
// from OpenGL: the same picture for a model with polygons and its G-code,
// and again after the G-code or the models changed, where the fast picture
// must also match one drawn from freshly built arrays.  Then the facets lit
// on the CPU against the same facets lit by OpenGL, over the states the
// view's lighting can be in.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "ViewPixels.h"
#include "app/draw/DrawCaches.h"
#include "app/draw/DrawingPath.h"
#include "app/draw/LitPolygons.h"
#include "support/MeshFactory.h"
#include "ui/ObjectTreeWidget.h"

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
    void TearDown() override {
        SetDrawingPath(DrawingPath::Fast);
        SetNewestArrays(true);
    }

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
    s.DisplayGCode = true;
    // The G-code's lines, in strips on the fast path, alone: no lighting
    // to round differently, so the very same pixels; shaded by speed too.
    for (bool shadedBySpeed : {false, true}) {
        s.LuminanceShowsSpeed = shadedBySpeed;
        EXPECT_EQ(CountDifferent(DrawnBy(*controller, DrawingPath::Fast), DrawnBy(*controller, DrawingPath::Plain)), 0)
            << GetParam().name << ", G-code alone, shaded by speed " << shadedBySpeed;
    }
    s.LuminanceShowsSpeed = false;
    s.DisplayPolygons = true;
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

namespace {

Pixels LitByOpenGl(ModelViewController& view) {
    SetNewestArrays(false);
    Pixels pixels = ReadView(view);
    SetNewestArrays(true);
    return pixels;
}

// Sets light 2 of the view, with the model-view matrix the view sets its
// lights with (the identity).
void SetLight2(const std::function<void(GLenum)>& set) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    set(GL_LIGHT2);
    glEnable(GL_LIGHT2);
    glPopMatrix();
}

struct LightingCase {
    const char* name;
    std::function<void(ModelViewController&)> set;
    int litDraws;       // passes drawn from CPU-lit arrays: 0 where OpenGL must light
    bool changesPicture;  // from the first case's
};

void TurnView(ModelViewController& view, float degreesAboutX, float degreesAboutZ) {
    float x = degreesAboutX * 3.14159265f / 180, z = degreesAboutZ * 3.14159265f / 180;
    view.viewRotation.multiply(Matrix4f(1, 0, 0, 0, 0, std::cos(x), -std::sin(x), 0, 0, std::sin(x), std::cos(x), 0,
                                        0, 0, 0, 1));
    view.viewRotation.multiply(Matrix4f(std::cos(z), -std::sin(z), 0, 0, std::sin(z), std::cos(z), 0, 0, 0, 0, 1, 0,
                                        0, 0, 0, 1));
}

class CpuLightingTest : public GuiFixture {
protected:
    void SetUp() override {
        ProcessController& s = controller->process;
        s.DisplayPolygons = true;
        s.DisplayGCode = true;
        controller->project.rfo.AddModel(ModelOf(MakeTessellatedSolid(30000)), "torus.stl");
        controller->project.rfo.AddModel(ModelOf(MakeBoxWithHole({0, 0, 0}, {30, 30, 15}, 10)), "box.stl");
        controller->UpdateProjectBounds();
        controller->InitEditors();
        controller->ConvertToGCode();
        Show();
    }
    void TearDown() override {
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
        SetNewestArrays(true);
    }
    TreeNode* TorusNode() { return controller->project.rfo.Objects[0].files[0].node; }
};

// A channel may differ by one step where OpenGL's and the CPU's last bits
// part (pow, square roots, sums in another order) across a rounding
// boundary: allowed in 0.1 % of the pixels, and more in no more than 0.001 %.
TEST_F(CpuLightingTest, FacetsLitOnTheCpuLookAsLitByOpenGl) {
    ASSERT_FALSE(controller->gcode.Commands.empty());
    ObjectTreeWidget& tree = *window->RFOBrowser;
    const LightingCase cases[] = {
        {"model and G-code", [](ModelViewController&) {}, 4, false},
        {"models alone", [](ModelViewController& v) { v.process.DisplayGCode = false; }, 2, true},
        {"polygons off", [](ModelViewController& v) { v.process.DisplayPolygons = false; }, 0, true},
        {"torus highlighted", [&](ModelViewController& v) { v.Tree().Select(TorusNode()); }, 4, true},
        {"view turned", [](ModelViewController& v) { TurnView(v, 50, 30); }, 4, true},
        {"view turned from below", [](ModelViewController& v) { TurnView(v, 160, -70); }, 4, true},
        {"highlight and turned", [&](ModelViewController& v) {
             v.Tree().Select(TorusNode());
             TurnView(v, -40, 100);
         }, 4, true},
        {"light 1 switched on", [](ModelViewController& v) { v.lights[1].SetEnabled(true); }, 4, true},
        {"light 0 switched off", [](ModelViewController& v) { v.lights[0].SetEnabled(false); }, 4, true},
        {"positional light with attenuation", [](ModelViewController&) {
             SetLight2([](GLenum light) {
                 const float position[] = {30, -20, -150, 1}, colour[] = {0.6f, 0.8f, 0.3f, 1};
                 glLightfv(light, GL_POSITION, position);
                 glLightfv(light, GL_DIFFUSE, colour);
                 glLightfv(light, GL_SPECULAR, colour);
                 glLightf(light, GL_LINEAR_ATTENUATION, 0.004f);
             });
         }, 4, true},
        {"colours, highlight and opacity changed", [](ModelViewController& v) {
             v.process.PolygonHue = 0.9f;
             v.process.PolygonSat = 0.4f;
             v.process.Highlight = 0.3f;
             v.process.PolygonOpasity = 0.8f;
         }, 4, true},
        {"shaded wireframe over the polygons", [](ModelViewController& v) {
             v.process.DisplayWireframe = true;
             v.process.DisplayWireframeShaded = true;
         }, 4, true},
        {"spot light: OpenGL lights", [](ModelViewController&) {
             SetLight2([](GLenum light) {
                 const float position[] = {0, 0, 50, 1}, direction[] = {0, 0, -1};
                 glLightfv(light, GL_POSITION, position);
                 glLightfv(light, GL_SPOT_DIRECTION, direction);
                 glLightf(light, GL_SPOT_CUTOFF, 30);
             });
         }, 0, true},
        {"two-sided lighting: OpenGL lights", [](ModelViewController&) {
             glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
         }, 0, false},  // the back faces are culled
        // Last, as they change the models for the cases after them.
        {"longer normals, as a text file may give", [](ModelViewController& v) {
             for (Triangle& t : v.project.rfo.Objects.back().files.back().model.triangles) t.Normal = t.Normal * 1.7f;
             InvalidateDrawCaches();
         }, 4, true},
        {"a file turned and scaled", [](ModelViewController& v) {
             Matrix4f& m = v.project.rfo.Objects[0].files[0].transform.transform;
             m = Matrix4f(0, -1.5f, 0, 60, 1.5f, 0, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 1);
         }, 4, true},
    };
    const ProcessController defaults = controller->process;
    const Matrix4f rotation = controller->viewRotation;
    int area = controller->w() * controller->h();
    Pixels first;
    for (const LightingCase& c : cases) {
        controller->process = defaults;
        controller->viewRotation = rotation;
        tree.deselect_all(nullptr, 0);
        controller->invalidate();  // the lights as the view sets them up
        ReadView(*controller);
        controller->valid(1);
        c.set(*controller);
        Pixels openGl = LitByOpenGl(*controller);
        LitPolygonCounts before = LitPolygonCountsSoFar();
        Pixels cpu = ReadView(*controller);
        EXPECT_EQ(LitPolygonCountsSoFar().draws - before.draws, static_cast<unsigned>(c.litDraws)) << c.name;
        EXPECT_LE(CountDifferent(cpu, openGl), area / 1000) << c.name;
        EXPECT_LE(CountFarApart(cpu, openGl, 1), area / 100000) << c.name;
        if (first.rgb.empty()) first = openGl;
        EXPECT_EQ(CountDifferent(first, openGl) > area / 1000, c.changesPicture) << c.name;
        if (c.litDraws == 0) {
            EXPECT_EQ(CountDifferent(cpu, openGl), 0) << c.name;
        }
        // Drawn again unchanged, the arrays are kept.
        before = LitPolygonCountsSoFar();
        EXPECT_EQ(CountDifferent(cpu, ReadView(*controller)), 0) << c.name;
        EXPECT_EQ(LitPolygonCountsSoFar().builds, before.builds) << c.name;
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
        glDisable(GL_LIGHT2);
        glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 180);
    }
}

}  // namespace
