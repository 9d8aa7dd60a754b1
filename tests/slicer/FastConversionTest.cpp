// The fast conversion (layers on many threads, retries through the height
// index, each failed height cut once, the nearest-vertex grid) gives the
// G-code of the plain one, byte for byte: closed and open models (some
// whose retries climb to the top), several files, raft and acceleration,
// both shrink methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "support/MeshFactory.h"
#include "ReferenceConversion.h"

namespace {

struct Project {
    const char* name;
    std::vector<std::vector<Triangle>> files;
    bool raft = false;
    bool acceleration = false;
    int shrinkQuality = 0;
};

void Describe(const Project& project, ProcessController& settings) {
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
        x += file.model.Max.x - file.model.Min.x + 5;
        settings.rfo.Objects[0].files.push_back(file);
    }
    settings.UpdateProjectBounds(nullptr);
}

std::string Convert(const Project& project, int threads) {
    ProcessController settings;
    Describe(project, settings);
    Converter converter;
    converter.threads = threads;
    std::string output;
    converter.ConvertToGCode(settings, output, settings.GCodeStartText, settings.GCodeLayerText,
                             settings.GCodeEndText);
    return output;
}

std::string ConvertPlainly(const Project& project) {
    ProcessController settings;
    Describe(project, settings);
    return ConvertByReference(settings);
}

TEST(FastConversion, GivesTheBytesOfThePlainConversionOnAnyThreadCount) {
    MeshDamage holes;
    holes.removeChance = 0.02;
    holes.seed = 4;
    MeshDamage everywhere{0.05, 0.05, 0.05, 0.2f, 7};  // few layers link: retries climb to the top
    MeshDamage fewHoles{0.002, 0.002, 0.002, 0.05f, 3};
    const std::vector<Triangle> torus = MakeTorus({20, 20, 0}, 12, 4, 48, 24);
    const std::vector<Triangle> standing = StandUp(MakeTorus({20, 0, 20}, 14, 5, 96, 24));
    const Project projects[] = {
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
    for (const Project& project : projects) {
        std::string plain = ConvertPlainly(project);
        EXPECT_GT(plain.size(), 1000u) << project.name;
        for (int threads : {1, 2, 7, 16}) EXPECT_EQ(Convert(project, threads), plain) << project.name << ", " << threads;
    }
}

}  // namespace
