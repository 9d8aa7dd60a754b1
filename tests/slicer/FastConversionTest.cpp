// The fast conversion (layers on many threads, retries through the height
// index, each failed height cut once, the nearest-vertex grid) gives the
// G-code of the plain one, byte for byte: closed and open models (some
// whose retries climb to the top), several files, raft and acceleration,
// both shrink methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "support/MeshFactory.h"
#include "ReferenceConversion.h"

namespace {

// The cases below fill the fields by position, so their order matters; trailing fields left out
// keep the defaults, which mean no raft, no acceleration and the fast shrink.
struct Case {
    const char* name;
    std::vector<std::vector<Triangle>> files;
    bool raft = false;
    bool acceleration = false;
    int shrinkQuality = 0;
};

// Both conversions take their settings from here, so a difference in the G-code can't come from a
// difference in the settings.
ProcessController SettingsOf(const Case& c) {
    ProcessController settings;
    settings.RaftEnable = c.raft;
    settings.EnableAcceleration = c.acceleration;
    settings.ShrinkQuality = c.shrinkQuality;
    return settings;
}

Project ProjectOf(const Case& c) {
    Project project;
    project.rfo.Objects.resize(1);
    float x = 0;
    for (const std::vector<Triangle>& mesh : c.files) {
        RFO_File file;
        file.model = ModelOf(mesh);
        file.location = "part.stl";
        file.transform.transform.setTranslation({x, 0, 0});
        // Places the files side by side with a gap of 5: after a box 10 wide, the next file is
        // moved by 15 along x.
        x += file.model.Max.x - file.model.Min.x + 5;
        project.rfo.Objects[0].files.push_back(file);
    }
    project.UpdateProjectBounds();
    return project;
}

// Settings, project and converter are built anew on each call, so nothing one conversion leaves in
// them reaches the next thread count.
std::string Convert(const Case& c, int threads) {
    ProcessController settings = SettingsOf(c);
    Converter converter;
    converter.threads = threads;
    return converter
        .ConvertToGCode(settings, ProjectOf(c), settings.GCodeStartText, settings.GCodeLayerText,
                        settings.GCodeEndText)
        .text;
}

std::string ConvertPlainly(const Case& c) { return ConvertByReference(SettingsOf(c), ProjectOf(c)); }

// The plain text is made once per case and serves as the reference for four thread counts. One
// thread separates faults of the retries and indexes from those of sharing layers among threads.
TEST(FastConversion, GivesTheBytesOfThePlainConversionOnAnyThreadCount) {
    MeshDamage holes;
    holes.removeChance = 0.02;
    holes.seed = 4;
    MeshDamage everywhere{0.05, 0.05, 0.05, 0.2f, 7};  // few layers link: retries climb to the top
    MeshDamage fewHoles{0.002, 0.002, 0.002, 0.05f, 3};
    const std::vector<Triangle> torus = MakeTorus({20, 20, 0}, 12, 4, 48, 24);
    const std::vector<Triangle> standing = StandUp(MakeTorus({20, 0, 20}, 14, 5, 96, 24));
    const Case cases[] = {
        {"box", {MakeBox({0, 0, 0}, {20, 20, 6})}},
        {"box with hole, nice", {MakeBoxWithHole({0, 0, 0}, {30, 30, 5}, 10)}, false, false, 1},
        {"open torus", {DamageMesh(torus, holes)}},
        {"open torus, nice", {DamageMesh(torus, holes)}, false, false, 1},
        {"torus damaged everywhere", {DamageMesh(torus, everywhere)}},
        {"standing torus, a few holes", {DamageMesh(standing, fewHoles)}},
        {"two files, raft, acceleration", {MakeBox({0, 0, 0}, {10, 10, 4}), torus}, true, true},
        {"three files, two open", {DamageMesh(torus, everywhere), MakeBox({0, 0, 0}, {8, 8, 9}),
                                   DamageMesh(standing, holes)}},
    };
    for (const Case& c : cases) {
        std::string plain = ConvertPlainly(c);
        // Two empty or nearly empty texts would compare equal and prove nothing, hence the minimum
        // size.
        EXPECT_GT(plain.size(), 1000u) << c.name;
        for (int threads : {1, 2, 7, 16}) EXPECT_EQ(Convert(c, threads), plain) << c.name << ", " << threads;
    }
}

}  // namespace
