// The estimate of the G-code, shown on the "Simple" and "GCode" pages after
// every conversion and every G-code load.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Group.H>
#include <FL/Fl_Multiline_Output.H>

#include <string>

#include "app/callbacks/Callbacks.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "XTestInput.h"

namespace {

class EstimateShownTest : public GuiFixture {
protected:
    std::string Shown(Fl_Multiline_Output* output) const { return output->value() ? output->value() : ""; }

    // Both fields show the same line.
    std::string Estimate() const {
        EXPECT_EQ(Shown(window->SimpleEstimateOutput), Shown(window->GCodeEstimateOutput));
        return Shown(window->SimpleEstimateOutput);
    }

    StubbedChooser chooser;
};

bool Overlap(const Fl_Widget* a, const Fl_Widget* b) {
    return a->x() < b->x() + b->w() && b->x() < a->x() + a->w() && a->y() < b->y() + b->h() &&
           b->y() < a->y() + a->h();
}

// Each field lies within its page and over no other control of its group.
TEST_F(EstimateShownTest, TheFieldsLieFreeOnTheirPages) {
    for (Fl_Multiline_Output* output : {window->SimpleEstimateOutput, window->GCodeEstimateOutput}) {
        ASSERT_NE(output, nullptr);
        Fl_Group* group = output->parent();
        EXPECT_TRUE(output->x() >= group->x() && output->x() + output->w() <= group->x() + group->w());
        EXPECT_TRUE(output->y() >= group->y() && output->y() + output->h() <= group->y() + group->h());
        for (int i = 0; i < group->children(); ++i)
            EXPECT_TRUE(group->child(i) == output || !Overlap(group->child(i), output)) << i;
        EXPECT_TRUE(output->readonly());
    }
}

// A user with the PLA profile loads a 10 mm box and clicks "Convert to
// GCode" on the "Simple" page.
TEST_F(EstimateShownTest, AConversionByAClickShowsItsEstimate) {
    ASSERT_TRUE(XTestInput::Available());
    ASSERT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {10, 10, 10})));
    ASSERT_TRUE(controller->process.LoadProfile("marlin-pla-1.75")) << controller->process.profileProblem;
    controller->InitEditors();
    controller->ReadStl(dir.file("box.stl"));
    Show();
    EXPECT_EQ(Estimate(), "");
    ASSERT_TRUE(window->SimpleEstimateOutput->visible_r());

    XTestInput::Click(ControlFor(Command::Convert));
    ASSERT_TRUE(RunUntil([&] { return !Estimate().empty(); }, 10000));
    std::string shown = Estimate();
    // 50 layers of 0.2 mm and the prime line at 0.3 mm, 100 mm long from X 10
    // at Y 5; the box at the print margin, 10 mm.
    EXPECT_EQ(shown.rfind("estimate: ", 0), 0u) << shown;
    EXPECT_NE(shown.find(" m of filament ("), std::string::npos) << shown;
    EXPECT_NE(shown.find(" g), 51 layers, X 10\u2013110 Y 5\u201319.8 Z 0.2\u201310 mm"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" min "), std::string::npos) << shown;
}

// Loaded G-code is estimated as it stands: an hour's dwell, then two lines
// with 1 mm of filament each.
TEST_F(EstimateShownTest, LoadingGCodeShowsItsEstimate) {
    controller->process.FilamentDiameter = 1.75f;
    WriteFileBytes(dir.file("job.gcode"),
                   "G4 S3720\nM83\nG1 X10 Y10 Z0.2 F6000\nG1 X30 E1 F1200\nG1 Y30 E1\n");
    chooser.path = dir.file("job.gcode");
    Callbacks::LoadGCode(ControlFor(Command::LoadGCode), nullptr);
    EXPECT_EQ(Estimate(),
              "estimate: 1 h 02 min, 0.00 m of filament (0.0 g), 1 layer, X 10\u201330 Y 10\u201330 Z 0.2\u20130.2 mm");

    // Without the filament's diameter E is path length: no weight.
    controller->process.FilamentDiameter = 0;
    WriteFileBytes(dir.file("job.gcode"), "G1 X10 Y10 F600\nG1 X20 E10\n");
    Callbacks::LoadGCode(ControlFor(Command::LoadGCode), nullptr);
    // 14.1 mm at 10 mm/s, then 10 mm: E's 5 mm/s jerk slows the corner a little.
    EXPECT_EQ(Estimate(), "estimate: 2 s, 0.01 m of E (weight unknown: FilamentDiameter is 0), 1 layer, "
                          "X 10\u201320 Y 10\u201310 Z 0\u20130 mm");

    // A script's G-code, read back, too.
    controller->RunScript("base:ClearGCode() base:AddText('G4 S75\\n')");
    EXPECT_EQ(Estimate(), "estimate: 1 min 15 s, nothing extruded");
}

}  // namespace
