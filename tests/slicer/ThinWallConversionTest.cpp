#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "slicer/Bead.h"
#include "slicer/Converter.h"
#include "support/MeshFactory.h"

namespace {

// A 20 x 20 x 4 tray without a floor: walls 0.6 thick, under the 0.7 line.
Project TrayProject() {
    Project project;
    RFO_File file;
    file.model = ModelOf(MakeBoxWithHole({0, 0, 0}, {20, 20, 4}, 18.8f));
    project.rfo.Objects.resize(1);
    project.rfo.Objects[0].files.push_back(file);
    project.UpdateProjectBounds();
    return project;
}

ProcessController TraySettings(int perimeterCount) {
    ProcessController s;
    s.PerimeterCount = perimeterCount;
    s.FilamentDiameter = 1.75f;
    s.UseIncrementalEcode = false;  // every move its own amount
    return s;
}

// How far p lies from the wall's middle, the square 0.3 inside the tray's
// outside (placed at the print margin).
double FromTheMiddle(const ProcessController& s, const Vector3f& p) {
    double x = p.x - s.PrintMargin.x - 10, y = p.y - s.PrintMargin.y - 10;
    return std::abs(std::max(std::abs(x), std::abs(y)) - 9.7);
}

TEST(ThinWallConversion, EveryLayerOfATrayPrintsItsWallsAsOneLineOfTheirWidth) {
    for (int perimeterCount : {0, 2}) {
        ProcessController s = TraySettings(perimeterCount);
        Converter converter;
        ConversionResult result = converter.ConvertToGCode(s, TrayProject(), "", "", "");
        ASSERT_TRUE(result.refusal.empty());
        ASSERT_EQ(result.report.size(), 1u);
        EXPECT_EQ(result.report[0].layersReached, 10) << perimeterCount;
        EXPECT_EQ(result.report[0].layersEmpty, 0) << perimeterCount;

        const double pi = 3.14159265358979323846;
        double fullRate = BeadArea(0.7f, 0.4f) / (pi * 1.75 * 1.75 / 4);
        double thinRate = fullRate * BeadArea(0.6f, 0.4f) / BeadArea(0.7f, 0.4f);
        double laid = 0;
        Vector3f at;
        for (const GCodeCommand& c : result.gcode.Commands) {
            if (c.Kind != LinearMove) continue;
            if (c.Extrusion > 0) {
                double length = std::hypot(c.Position.x - at.x, c.Position.y - at.y);
                laid += length;
                // 0.6 wide along the sides; up to 0.703 where the middle
                // rounds the hole's corners, and never over a full line.
                if (length > 1) {
                    EXPECT_NEAR(c.Extrusion / length, thinRate, 1e-6) << perimeterCount;
                }
                EXPECT_GE(c.Extrusion, length * thinRate * (1 - 1e-4)) << perimeterCount;
                EXPECT_LE(c.Extrusion, length * fullRate * (1 + 1e-4)) << perimeterCount;
                // Along the middle, apart from where it rounds the corners.
                EXPECT_LT(FromTheMiddle(s, at), 0.06) << at.x << ", " << at.y;
                EXPECT_LT(FromTheMiddle(s, c.Position), 0.06) << c.Position.x << ", " << c.Position.y;
            }
            at = c.Position;  // the layer change keeps x and y
        }
        // Ten layers of the middle loop, 4 x 19.4 long.
        EXPECT_NEAR(laid, 10 * 4 * 19.4, 10 * 0.5) << perimeterCount;
    }
}

}  // namespace
