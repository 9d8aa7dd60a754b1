/*
 * Draws slice previews of plain boxes into a recording drawing and checks what was drawn by its
 * colour. Settings() turns infill off, each test switches on what it needs, and DrawSlicePreview
 * sends its calls to the recorder, which keeps red lines as cuts and adds up yellow ones. A run
 * without infill may draw yellow too, so infill is judged against such a run or by a lower bound.
 * Counts pile up within a recorder, so each run gets its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/Vector2f.h"
#include "ports/SliceDrawing.h"
#include "settings/ProcessController.h"
#include "slicer/SlicePreview.h"
#include "support/MeshFactory.h"

namespace {

// Keeps the heights of the cut lines (red lines) and of the yellow lines.
class RecordingDrawing : public SliceDrawing {
public:
    // The colour stays in force until the next call, as the draw calls carry none; alpha is
    // ignored. Any other colour clears both flags, so lines drawn in it go uncounted.
    void SetColour(float r, float g, float b, float) override { red_ = r == 1 && g == 0 && b == 0, yellow_ = r == 1 && g == 1 && b == 0; }
    void SetPointSize(float) override {}
    void SetPointSmoothing(bool) override {}
    void SetLineWidth(float) override {}
    void DrawPoints(const std::vector<Vector2f>&, float) override {}
    void DrawLineLoop(const std::vector<Vector2f>&, float) override {}
    void DrawLines(const std::vector<Vector2f>& ends, float z) override {
        // An empty red draw is not recorded, so a cut that meets no sides leaves no height.
        if (red_ && !ends.empty()) cutHeights.push_back(z);
        if (yellow_) yellowLines += static_cast<int>(ends.size() / 2);
    }
    void DrawLabel(const std::string& text, float, float, float) override { labels.push_back(text); }

    std::vector<float> cutHeights;
    int yellowLines = 0;
    std::vector<std::string> labels;

private:
    bool red_ = false, yellow_ = false;
};

ProcessController Settings() {
    ProcessController settings;
    settings.CuttingPlaneValue = 0.5f;
    settings.ExtrudedMaterialWidth = 0.7f;
    settings.InfillDistance = 2;
    settings.DisplayinFill = false;  // on by default
    return settings;
}

TEST(SlicePreview, OneCutAtTheChosenHeight) {
    STLModel cube = ModelOf(MakeBox({0, 0, 0}, {10, 10, 10}));
    ProcessController settings = Settings();
    RecordingDrawing drawing;
    DrawSlicePreview(cube, settings, &drawing);
    ASSERT_EQ(drawing.cutHeights.size(), 1u);
    // The chosen height is a share of the model's height: 0.5 of 10 is 5.
    EXPECT_FLOAT_EQ(drawing.cutHeights[0], 5);
    // The infill only when asked for.
    settings.DisplayinFill = true;
    RecordingDrawing withInfill;
    DrawSlicePreview(cube, settings, &withInfill);
    EXPECT_GE(withInfill.yellowLines, drawing.yellowLines + 3);
}

TEST(SlicePreview, EveryLayerWithInfillAndNumbers) {
    STLModel cube = ModelOf(MakeBox({0, 0, 0}, {10, 10, 2}));
    ProcessController settings = Settings();
    settings.DisplayAllLayers = true;
    settings.LayerThickness = 0.5f;
    settings.DisplayinFill = true;
    settings.DrawVertexNumbers = true;
    RecordingDrawing drawing;
    DrawSlicePreview(cube, settings, &drawing);
    // The cut at the bottom face holds no line.
    EXPECT_EQ(drawing.cutHeights, (std::vector<float>{0.5f, 1, 1.5f}));
    EXPECT_GT(drawing.yellowLines, 3 * 3);  // a few infill lines a layer
    EXPECT_FALSE(drawing.labels.empty());
    EXPECT_EQ(drawing.labels.front(), "0");
}

TEST(SlicePreview, ShellOnlyDrawsNoInfill) {
    STLModel cube = ModelOf(MakeBox({0, 0, 0}, {10, 10, 2}));
    ProcessController settings = Settings();
    RecordingDrawing plain;
    DrawSlicePreview(cube, settings, &plain);
    settings.DisplayinFill = true;
    settings.ShellOnly = true;
    RecordingDrawing shellOnly;
    DrawSlicePreview(cube, settings, &shellOnly);
    // Equal to the run with infill off, so ShellOnly has to win over DisplayinFill.
    EXPECT_EQ(shellOnly.yellowLines, plain.yellowLines);
}

// A layer thickness of 0 would never advance: the preview still ends.
TEST(SlicePreview, StepThatCannotAdvanceStillEnds) {
    STLModel cube = ModelOf(MakeBox({0, 0, 0}, {10, 10, 2}));
    ProcessController settings = Settings();
    settings.DisplayAllLayers = true;
    settings.LayerThickness = 0;
    RecordingDrawing drawing;
    DrawSlicePreview(cube, settings, &drawing);
    // No cut and one cut both pass; what matters is that the call returns and does not pile up
    // cuts at one height.
    EXPECT_LE(drawing.cutHeights.size(), 1u);
}

}  // namespace
