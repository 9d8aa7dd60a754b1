#include <gtest/gtest.h>

#include "gcode/PrintEstimate.h"
#include "geometry/Project.h"
#include "settings/EstimateSettings.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "support/MeshFactory.h"

namespace {

// A 20 x 20 x 10 mm box printed with the PLA profile, without its prime line.
struct ConvertedBox {
    ProcessController settings;
    ConversionResult run;
    int layers = 0;

    // changeSettings runs after the profile is loaded.
    explicit ConvertedBox(void (*changeSettings)(ProcessController&) = [](ProcessController&) {}) {
        EXPECT_TRUE(settings.LoadProfile("marlin-pla-1.75")) << settings.profileProblem;
        changeSettings(settings);
        settings.GCodeStartText = "M83\nG28\nG1 Z2 F300\n";
        Project project;
        project.rfo.Objects.resize(1);
        RFO_File file;
        file.model = ModelOf(MakeBox({0, 0, 0}, {20, 20, 10}));
        project.rfo.Objects[0].files.push_back(file);
        project.UpdateProjectBounds();
        run = Converter().ConvertToGCode(settings, project, settings.GCodeStartText, settings.GCodeLayerText,
                                         settings.GCodeEndText, nullptr);
        for (const GCodeCommand& c : run.gcode.Commands)
            if (c.Kind == LayerChange && c.Comment.empty()) ++layers;
    }
};

TEST(ConversionEstimate, ABoxGivesItsLayersExtentsFilamentAndAPlausibleTime) {
    ConvertedBox box;
    ASSERT_TRUE(box.run.refusal.empty()) << box.run.refusal.front();
    ASSERT_EQ(box.layers, 50);
    EstimateOptions options = EstimateOptionsFrom(box.settings);
    PrintEstimate estimate = EstimateText(box.run.text, options);

    EXPECT_EQ(estimate.layers, box.layers);
    // The outer perimeter runs half a line (0.225 mm) inside the box's sides,
    // which stand at the print margin, 10 mm.
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_NEAR(estimate.extentMin[axis], 10.225, 0.05) << axis;
        EXPECT_NEAR(estimate.extentMax[axis], 29.775, 0.05) << axis;
    }
    EXPECT_NEAR(estimate.extentMin[2], 0.2, 1e-6);
    EXPECT_NEAR(estimate.extentMax[2], 10, 1e-6);

    // Two perimeters, three solid layers at each end and 20 % infill lay
    // between a third and a half of the box's 4000 mm³.
    const double section = 3.14159265358979323846 * 1.75 * 1.75 / 4;
    double laid = estimate.filament * section;
    EXPECT_GT(laid, 4000 / 3.0);
    EXPECT_LT(laid, 4000 / 2.0);
    ASSERT_TRUE(estimate.weightKnown);
    EXPECT_NEAR(estimate.grams, laid / 1000 * 1.24, 1e-6);

    // Acceleration and corners cost time, but not more than the moves at
    // their feed rates take.
    EstimateOptions unlimited = options;
    unlimited.limits.acceleration = 1e12;
    for (int axis = 0; axis < 4; ++axis) unlimited.limits.axisAcceleration[axis] = 1e12;
    double atFeedRates = EstimateText(box.run.text, unlimited).seconds;
    EXPECT_GT(estimate.seconds, atFeedRates * 1.01);
    EXPECT_LT(estimate.seconds, atFeedRates * 1.5);
    // 2700 mm/min at most: the filament's path alone takes this long.
    EXPECT_GT(atFeedRates, estimate.filament * section / (0.45 * 0.2) / 45);

    // The command list, without the start and end codes, gives nearly the same.
    PrintEstimate commands = EstimateCommands(box.run.gcode.Commands, box.settings.UseIncrementalEcode, options);
    EXPECT_EQ(commands.layers, estimate.layers);
    EXPECT_NEAR(commands.filament, estimate.filament + 2, 1e-3);  // without the end code's 2 mm pulled back
    EXPECT_NEAR(commands.seconds, estimate.seconds, 10);
}

// What only the estimate reads leaves the G-code as it is.
TEST(ConversionEstimate, DensityAndAccelerationDoNotReachTheGCode) {
    ConvertedBox pla;
    ConvertedBox changed([](ProcessController& s) {
        s.FilamentDensity = 7.8f;
        s.PrintAcceleration = 50;
    });
    EXPECT_EQ(changed.run.text, pla.run.text);
    PrintEstimate heavy = EstimateText(changed.run.text, EstimateOptionsFrom(changed.settings));
    PrintEstimate light = EstimateText(pla.run.text, EstimateOptionsFrom(pla.settings));
    EXPECT_NEAR(heavy.grams, light.grams * 7.8 / 1.24, 1e-6 * heavy.grams);
    EXPECT_GT(heavy.seconds, light.seconds * 1.2);
}

}  // namespace
