// Facets left out of the view's arrays because they cover no pixel centre:
// the test itself on facets laid out in window coordinates, then the view's
// pictures with and without it, which must be the very same.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <algorithm>
#include <string>

#include "ViewPixels.h"
#include "app/draw/DrawCaches.h"
#include "app/draw/LitPolygons.h"
#include "app/draw/PixelCoverage.h"
#include "support/MeshFactory.h"

namespace {

// Eye coordinates are window coordinates in a 100 × 100 viewport.
PixelCoverage WindowCoordinates() {
    // Maps a corner straight to its window position: x = 30 gives 2 * 30 / 100 - 1 = -0.4 after
    // projection, and (-0.4 + 1) / 2 * 100 = 30 in the viewport. The matrix is stored column by
    // column, so its last four numbers are the shift.
    PixelCoverage c;
    const float ortho[16] = {2.0f / 100, 0, 0, 0, 0, 2.0f / 100, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    std::copy_n(ortho, 16, c.projection);
    c.viewport[2] = 100;
    c.viewport[3] = 100;
    return c;
}

// A facet given by its corners' x and y in window pixels. Pixel centres lie at halves, such as
// (0.5, 0.5) and (1.5, 0.5).
struct FacetCase {
    const char* name;
    float corners[3][2];
    // True also where the facet only comes near a centre; false requires that it clearly covers
    // none.
    bool mayCover;
};

// The table pins the margin from both sides: a facet whose edges pass 0.02 pixel from a centre is
// kept, while the slanted sliver passing about 0.035 from its centres is left out.
TEST(PixelCoverage, LeavesOutOnlyFacetsPlainlyBetweenOrOutsideThePixelCentres) {
    const FacetCase cases[] = {
        {"over a pixel centre", {{0.2f, 0.2f}, {0.9f, 0.2f}, {0.2f, 0.9f}}, true},
        {"the same, turning the other way", {{0.2f, 0.2f}, {0.2f, 0.9f}, {0.9f, 0.2f}}, true},
        {"between four centres", {{0.6f, 0.6f}, {1.4f, 0.6f}, {0.6f, 1.4f}}, false},
        {"larger, between four centres", {{0.6f, 0.6f}, {2.2f, 0.6f}, {0.6f, 2.2f}}, false},
        {"a centre at a corner", {{0.5f, 0.5f}, {2.3f, 0.6f}, {0.7f, 2.3f}}, true},
        {"a centre a hair outside an edge", {{0.52f, 0.52f}, {1.4f, 0.52f}, {0.52f, 1.4f}}, true},
        {"a sliver along a row, between the rows", {{0.5f, 0.6f}, {30.5f, 0.62f}, {0.5f, 0.64f}}, false},
        {"a sliver along a row, over its centres", {{0.2f, 0.49f}, {30.5f, 0.51f}, {0.2f, 0.51f}}, true},
        {"a long slanted sliver between centres", {{0.6f, 0.55f}, {40.6f, 40.55f}, {0.62f, 0.55f}}, false},
        {"a long slanted sliver over a centre", {{0.4f, 0.6f}, {40.4f, 40.6f}, {0.6f, 0.4f}}, true},
        {"left of the viewport", {{-5, 1}, {-0.6f, 1}, {-3, 8}}, false},
        {"above the viewport", {{10, 100.7f}, {20, 100.7f}, {15, 110}}, false},
        {"reaching into the viewport", {{-5, 1}, {2, 1}, {-3, 8}}, true},
        {"its slanted edge short of the first column", {{-5, 1}, {0.6f, 1}, {-3, 8}}, false},
        {"taller than the rows tested", {{10.6f, 0}, {10.62f, 0}, {12.61f, 200}}, true},
        {"tall, but between two columns", {{10.6f, 0}, {10.62f, 0}, {10.61f, 200}}, false},
    };
    PixelCoverage coverage = WindowCoordinates();
    for (const FacetCase& c : cases) {
        float eye[3][3];
        for (int k = 0; k < 3; ++k) eye[k][0] = c.corners[k][0], eye[k][1] = c.corners[k][1], eye[k][2] = 0;
        EXPECT_EQ(coverage.MayCover(eye), c.mayCover) << c.name;
    }
}

TEST(PixelCoverage, KeepsFacetsWithACornerBehindTheEye) {
    // A perspective: w = -z.
    PixelCoverage coverage;
    // At z = -10, w is 10, so x = 0.011 lands at (0.0011 + 1) * 50 = 50.055, between the centres
    // 49.5 and 50.5.
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -0.2f, 0};
    std::copy_n(perspective, 16, coverage.projection);
    coverage.viewport[2] = 100;
    coverage.viewport[3] = 50;
    const float inFront[3][3] = {{0.011f, 0.011f, -10}, {0.012f, 0.011f, -10}, {0.011f, 0.012f, -10}};
    EXPECT_FALSE(coverage.MayCover(inFront));
    // Dividing by the negative w would put this corner at about (49.94, 24.97), still between
    // centres, so only a check of w's sign can keep the facet.
    float behind[3][3] = {{0.011f, 0.011f, -10}, {0.012f, 0.011f, 10}, {0.011f, 0.012f, -10}};
    EXPECT_TRUE(coverage.MayCover(behind));
}

class CoverageInViewTest : public GuiFixture {
protected:
    void SetUp() override {
        ProcessController& s = controller->process;
        s.DisplayPolygons = true;
        s.DisplayGCode = true;
    }
    // The last picture is drawn with the test switched off, so it is switched on again for the
    // tests that follow.
    void TearDown() override { SetCoverageTest(true); }

    Pixels Drawn(bool coverageTest) {
        SetCoverageTest(coverageTest);
        return ReadView(*controller);
    }
};

struct ViewCase {
    const char* name;
    // A factor on the framed zoom; larger is farther away.
    float zoomTimes;
    bool leavesOut;  // facets cover no pixel centre here
};

TEST_F(CoverageInViewTest, ThePictureIsTheSameWithTheFacetsLeftOut) {
    controller->project.rfo.AddModel(ModelOf(MakeTessellatedSolid(150000)), "torus.stl");
    controller->project.rfo.AddModel(ModelOf(MakeBoxWithHole({0, 0, 0}, {30, 30, 15}, 10)), "box.stl");
    controller->UpdateProjectBounds();
    controller->InitEditors();
    controller->ConvertToGCode();
    Show();
    // Without commands the pictures would compare the polygons alone.
    ASSERT_FALSE(controller->gcode.Commands.empty());
    const ViewCase cases[] = {
        {"framed", 1, true},
        {"far away", 6, true},
        {"close, much of it outside the view", 0.25f, true},
    };
    // Each case scales this value, so the factors don't build up from case to case.
    const float framedZoom = controller->zoom;
    int area = controller->w() * controller->h();
    for (const ViewCase& c : cases) {
        controller->zoom = framedZoom * c.zoomTimes;
        Pixels all = Drawn(false);
        // The counts are running totals; taken here, they exclude the builds of the picture
        // without the test.
        LitPolygonCounts before = LitPolygonCountsSoFar();
        Pixels covering = Drawn(true);
        LitPolygonCounts after = LitPolygonCountsSoFar();
        EXPECT_EQ(CountDifferent(all, covering), 0) << c.name;
        // Switching the test must rebuild the arrays, or both pictures would come from the same
        // ones and agree trivially.
        EXPECT_GT(after.builds, before.builds) << c.name;
        EXPECT_EQ(after.uncovered > before.uncovered, c.leavesOut) << c.name;
        // Two black pictures would be equal too, so over a hundredth of the view's pixels must
        // differ from black.
        EXPECT_GT(CountDifferent(all, Pixels{all.width, all.height, std::vector<uint8_t>(all.rgb.size(), 0)}),
                  area / 100)
            << c.name << ": nothing drawn";
    }

    // Arrays built for one size of the view are not drawn in another.
    controller->zoom = framedZoom;
    // Fills the arrays at the old size, with the test on, before the counts are taken.
    Drawn(true);
    LitPolygonCounts before = LitPolygonCountsSoFar();
    // Width and height shrink by different factors, so the view's proportions change as well.
    controller->resize(controller->x(), controller->y(), controller->w() * 2 / 3, controller->h() * 3 / 4);
    controller->redraw();
    // Lets the toolkit handle the resize and redraw before the pixels are read.
    for (int i = 0; i < 20; ++i) Fl::wait(0.01);
    controller->make_current();
    Pixels resized = ReadView(*controller);
    EXPECT_GT(LitPolygonCountsSoFar().builds, before.builds) << "kept across the resize";
    // The resized picture was read with the test still on; only now is it switched off for the
    // comparison.
    EXPECT_EQ(CountDifferent(resized, Drawn(false)), 0) << "resized";
}

}  // namespace
