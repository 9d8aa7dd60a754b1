// The window with a sample model and its G-code, rendered in Xvfb and read
// back: the model and the G-code must be visible.  The run also writes the
// picture of the whole window into the build folder, screenshot.png, which
// is copied to docs/ to refresh the README's picture.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/fl_draw.H>
#include <GL/gl.h>

#include <cstdint>
#include <set>
#include <vector>

#include "ViewPixels.h"
#include "geometry/HsvToRgb.h"
#include "support/PngWriter.h"

namespace {

using ScreenshotTest = GuiFixture;

TEST_F(ScreenshotTest, ModelAndGCodeAreVisible) {
    controller->ReadStl(std::string(VEXILO_SOURCE_DIR) + "/examples/cube-with-hole.stl");
    controller->InitEditors();
    controller->ConvertToGCode();
    ASSERT_FALSE(controller->gcode.Commands.empty());
    window->MainTabs->value(window->MainTabs->child(5));  // "GCode": the result beside the view
    Show();

    Pixels view = ReadView(*controller);
    std::set<uint32_t> colours;
    int lit = 0;
    for (size_t i = 0; i + 2 < view.rgb.size(); i += 3) {
        colours.insert((uint32_t(view.rgb[i]) << 16) | (uint32_t(view.rgb[i + 1]) << 8) | view.rgb[i + 2]);
        if (view.rgb[i] + view.rgb[i + 1] + view.rgb[i + 2] > 30) ++lit;
    }
    EXPECT_GT(colours.size(), 20u);
    EXPECT_GT(lit, view.width * view.height / 50);
    EXPECT_GT(CountNear(view, {0.5f, 0.5f, 0.5f}, 3), 500);  // the grid

    // What the G-code adds, and what the model adds to the bare grid.
    ProcessController& s = controller->process;
    s.DisplayGCode = false;
    Pixels modelOnly = ReadView(*controller);
    s.DisplayPolygons = false;
    Pixels gridOnly = ReadView(*controller);
    s.DisplayGCode = true;
    s.DisplayPolygons = true;
    int area = view.width * view.height;
    EXPECT_GT(CountDifferent(view, modelOnly), area / 50) << "the G-code does not show";
    EXPECT_GT(CountDifferent(modelOnly, gridOnly), area / 20) << "the model does not show";

    // The whole window for the README.
    Pixels picture = ReadWindowWithView(*window->window, *controller);
    ASSERT_FALSE(picture.rgb.empty());
    EXPECT_TRUE(WritePng(std::string(VEXILO_BINARY_DIR) + "/screenshot.png", picture.width, picture.height,
                         picture.rgb));
}

// The layer preview with its numbers, drawn with the bitmap font of the
// toolkit's GLUT emulation, which must work without GLUT's initialisation.
TEST_F(ScreenshotTest, LayerPreviewAndItsNumbersShow) {
    controller->ReadStl(std::string(VEXILO_SOURCE_DIR) + "/examples/cube-with-hole.stl");
    Show();
    ProcessController& s = controller->process;
    s.DisplayPolygons = false;
    Pixels plain = ReadView(*controller);
    s.DisplayCuttingPlane = true;
    s.DisplayinFill = true;
    Pixels preview = ReadView(*controller);
    s.DrawVertexNumbers = true;
    s.DrawLineNumbers = true;
    Pixels numbered = ReadView(*controller);
    EXPECT_GT(CountDifferent(plain, preview), 500) << "the preview does not show";
    EXPECT_GT(CountDifferent(preview, numbered), 200) << "the numbers do not show";
    EXPECT_GT(CountNear(preview, {1, 1, 0}, 10), 100) << "no infill in yellow";
}

// The view keeps its arrays between frames; every change that reaches the
// controller must still show.
TEST_F(ScreenshotTest, ChangesShowAlthoughTheArraysAreKept) {
    controller->ReadStl(std::string(VEXILO_SOURCE_DIR) + "/examples/cube-with-hole.stl");
    controller->InitEditors();
    controller->ConvertToGCode();
    Show();
    Pixels before = ReadView(*controller);
    EXPECT_EQ(CountDifferent(before, ReadView(*controller)), 0);  // a frame again: the same picture

    window->GCodeExtrudeHueSlider->value(0.9);
    window->GCodeExtrudeHueSlider->do_callback();
    Pixels recoloured = ReadView(*controller);
    EXPECT_GT(CountDifferent(before, recoloured), 1000) << "a new G-code colour does not show";

    controller->project.rfo.Objects[0].files[0].transform.transform.setTranslation({0, 0, 0});
    controller->Tree().Select(controller->project.rfo.Objects[0].files[0].node);
    window->RotateXButton->do_callback();
    Pixels turned = ReadView(*controller);
    EXPECT_GT(CountDifferent(recoloured, turned), 1000) << "a turned model does not show";
}

}  // namespace
