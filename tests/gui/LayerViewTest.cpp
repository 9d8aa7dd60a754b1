// The layer view as a user drives it: a click in the view, Up and Down
// through X, the "One layer" check button clicked, and the G-code's
// pictures read back from OpenGL.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Slider.H>

#include <cmath>
#include <string>

#include "ViewPixels.h"
#include "XTestInput.h"
#include "gcode/GCodeLayers.h"
#include "support/MeshFactory.h"

namespace {

class LayerViewTest : public GuiFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(XTestInput::Available());
        ProcessController& s = controller->process;
        s.DisplayPolygons = false;  // the G-code alone over the grid
        // A 20 mm box, 10 mm high: 25 layers of 0.4 mm.
        controller->project.rfo.AddModel(ModelOf(MakeBox({0, 0, 0}, {20, 20, 10})), "box.stl");
        controller->UpdateProjectBounds();
        controller->InitEditors();
        controller->ConvertToGCode();
        // Seen from the side and above, so that the layers lie apart.
        const float tilt = -1.0f;  // radians about X
        Matrix3f turn;
        turn.setFromQuaternion({std::sin(tilt / 2), 0, 0, std::cos(tilt / 2)});
        controller->viewRotation.setRotation(turn);
        Show();
        s.DisplayGCode = false;
        grid = ReadView(*controller);
        s.DisplayGCode = true;
    }

    // Pixels the G-code covers: those the grid alone does not show.
    int GCodePixels(const Pixels& picture) const { return CountDifferent(picture, grid); }

    // Covered in `part` but not in `whole`.
    int CoveredOnlyIn(const Pixels& part, const Pixels& whole) const {
        int count = 0;
        for (size_t i = 0; i + 2 < part.rgb.size(); i += 3) {
            bool inPart = part.rgb[i] != grid.rgb[i] || part.rgb[i + 1] != grid.rgb[i + 1] ||
                          part.rgb[i + 2] != grid.rgb[i + 2];
            bool inWhole = whole.rgb[i] != grid.rgb[i] || whole.rgb[i + 1] != grid.rgb[i + 1] ||
                           whole.rgb[i + 2] != grid.rgb[i + 2];
            if (inPart && !inWhole) ++count;
        }
        return count;
    }

    // A real key press in the view; true once the layer is the expected one.
    bool Press(const std::string& key, int expectedLayer) {
        XTestInput::Key(key);
        return RunUntil([&] { return controller->process.GCodeDrawLayer == expectedLayer; }, 5000);
    }

    void ClickInTheView() {
        XTestInput::Click(controller);
        ASSERT_TRUE(RunUntil([&] { return Fl::focus() == controller; }, 5000));
    }

    Pixels grid;
};

TEST_F(LayerViewTest, UpAndDownStepOneLayerOrAllUpToIt) {
    ProcessController& s = controller->process;
    int layers = static_cast<int>(FindLayers(controller->gcode.Commands).size());
    ASSERT_EQ(layers, 25);
    EXPECT_EQ(window->GCodeDrawLayerSlider->maximum(), layers);
    EXPECT_TRUE(window->GCodeDrawLayerSlider->active());
    EXPECT_EQ(s.GCodeDrawLayer, 0);
    const Pixels whole = ReadView(*controller);
    int area = controller->w() * controller->h();
    ASSERT_GT(GCodePixels(whole), area / 50) << "the G-code does not show";

    ClickInTheView();
    EXPECT_EQ(CountDifferent(ReadView(*controller), whole), 0) << "the click moved the view";
    ASSERT_TRUE(Press("Up", 1));
    EXPECT_EQ(window->GCodeDrawLayerSlider->value(), 1);
    Pixels first = ReadView(*controller);
    EXPECT_GT(GCodePixels(first), 0);
    EXPECT_LT(GCodePixels(first) * 4, GCodePixels(whole)) << "the first layer draws as much as the whole box";
    EXPECT_EQ(CoveredOnlyIn(first, whole), 0);

    ASSERT_TRUE(Press("Up", 2));
    Pixels upToSecond = ReadView(*controller);
    EXPECT_GT(GCodePixels(upToSecond), GCodePixels(first));
    EXPECT_EQ(CoveredOnlyIn(first, upToSecond), 0) << "all up to the second layer holds the first";

    // Down from the whole job goes to the top layer: all up to it is all.
    ASSERT_TRUE(Press("Down", 1));
    s.GCodeDrawLayer = 0;
    controller->RedrawView();
    ASSERT_TRUE(Press("Down", layers));
    Pixels upToTop = ReadView(*controller);
    EXPECT_EQ(CountDifferent(upToTop, whole), 0) << "all layers up to the top draw otherwise than the whole job";
    XTestInput::Key("Up");
    RunUntil([] { return false; }, 300);
    EXPECT_EQ(s.GCodeDrawLayer, layers) << "Up went past the top layer";
    EXPECT_EQ(window->GCodeDrawLayerSlider->value(), layers);
    EXPECT_EQ(CountDifferent(ReadView(*controller), upToTop), 0);

    // "One layer", clicked on its page: the top layer alone.
    Fl_Widget* page = window->GCodeDrawOneLayerButton;
    while (page->parent() != window->MainTabs) page = page->parent();
    window->MainTabs->value(page);
    for (int i = 0; i < 10; ++i) Fl::wait(0.01);
    XTestInput::Click(window->GCodeDrawOneLayerButton);
    ASSERT_TRUE(RunUntil([&] { return s.GCodeDrawOneLayer; }, 5000));
    Pixels top = ReadView(*controller);
    EXPECT_GT(GCodePixels(top), 0);
    EXPECT_LT(GCodePixels(top) * 4, GCodePixels(whole)) << "the top layer alone draws as much as the whole box";
    EXPECT_EQ(CoveredOnlyIn(top, whole), 0);

    ClickInTheView();
    ASSERT_TRUE(Press("Down", layers - 1));
    Pixels below = ReadView(*controller);
    EXPECT_GT(CountDifferent(below, top), 0) << "the layer below the top draws as the top";
    EXPECT_LT(GCodePixels(below) * 4, GCodePixels(whole));
    EXPECT_EQ(CoveredOnlyIn(below, whole), 0);

    // The slider's "all" end: the whole job again, as before.
    window->GCodeDrawLayerSlider->value(0);
    window->GCodeDrawLayerSlider->do_callback();
    EXPECT_EQ(s.GCodeDrawLayer, 0);
    EXPECT_EQ(CountDifferent(ReadView(*controller), whole), 0);
}

// New G-code keeps the layer within its count; none leaves nothing to choose.
TEST_F(LayerViewTest, TheSliderFollowsTheGCodesLayers) {
    ProcessController& s = controller->process;
    s.GCodeDrawLayer = 20;
    controller->process.LayerThickness = 2;  // 5 layers
    controller->ConvertToGCode();
    EXPECT_EQ(window->GCodeDrawLayerSlider->maximum(), 5);
    EXPECT_EQ(s.GCodeDrawLayer, 5);
    EXPECT_EQ(window->GCodeDrawLayerSlider->value(), 5);

    controller->RunScript("base:ClearGCode() base:AddText('G1 X10 Y10 Z5\\n')");
    EXPECT_TRUE(FindLayers(controller->gcode.Commands).empty());
    EXPECT_EQ(s.GCodeDrawLayer, 0);
    EXPECT_EQ(window->GCodeDrawLayerSlider->maximum(), 0);
    EXPECT_FALSE(window->GCodeDrawLayerSlider->active());
    controller->StepLayer(1);
    EXPECT_EQ(s.GCodeDrawLayer, 0);
}

}  // namespace
