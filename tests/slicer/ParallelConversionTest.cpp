// The layers' geometry computed on many threads gives the G-code of the
// conversion on one, byte for byte: closed and open models, several files,
// raft and acceleration, both shrink methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "support/MeshFactory.h"

namespace {

// The last three members have defaults, so a row lists just the settings up to the last one it
// changes: the nice box has to spell out two false values to reach its 1.
struct Project {
    const char* name;
    std::vector<std::vector<Triangle>> files;
    bool raft = false;
    bool acceleration = false;
    int shrinkQuality = 0;
};

std::string Convert(const Project& project, int threads) {
    ProcessController settings;
    settings.RaftEnable = project.raft;
    settings.EnableAcceleration = project.acceleration;
    settings.ShrinkQuality = project.shrinkQuality;
    settings.rfo.Objects.resize(1);
    float x = 0;
    for (const std::vector<Triangle>& mesh : project.files) {
        RFO_File file;
        file.model = ModelOf(mesh);
        file.location = "part.stl";
        file.transform.transform.setTranslation({x, 0, 0});
        // Moves the next file past this one by its width plus 5: after the 10 wide box the torus
        // is shifted by 15. The shift is added to the mesh's own coordinates, whatever its Min.x
        // is.
        x += file.model.Max.x - file.model.Min.x + 5;
        settings.rfo.Objects[0].files.push_back(file);
    }
    // Comes after the loop, when the object holds all its files and their shifts.
    settings.UpdateProjectBounds(nullptr);
    Converter converter;
    converter.threads = threads;
    std::string output;
    converter.ConvertToGCode(settings, output, settings.GCodeStartText, settings.GCodeLayerText,
                             settings.GCodeEndText);
    return output;
}

TEST(ParallelConversion, ManyThreadsGiveTheBytesOfOne) {
    MeshDamage holes;
    holes.removeChance = 0.02;
    // A fixed seed removes the same triangles on each run, so a failure can be repeated.
    holes.seed = 4;
    const std::vector<Triangle> torus = MakeTorus({20, 20, 0}, 12, 4, 48, 24);
    const Project projects[] = {
        {"box", {MakeBox({0, 0, 0}, {20, 20, 6})}},
        {"box with hole, nice", {MakeBoxWithHole({0, 0, 0}, {30, 30, 5}, 10)}, false, false, 1},
        {"open torus", {DamageMesh(torus, holes)}},
        {"two files, raft, acceleration", {MakeBox({0, 0, 0}, {10, 10, 4}), torus}, true, true},
    };
    for (const Project& project : projects) {
        std::string one = Convert(project, 1);
        // Without this, two empty or refused conversions would compare equal and pass.
        EXPECT_GT(one.size(), 1000u) << project.name;
        for (int threads : {2, 7, 16}) EXPECT_EQ(Convert(project, threads), one) << project.name << ", " << threads;
    }
}

}  // namespace
