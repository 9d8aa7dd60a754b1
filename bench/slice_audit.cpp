// Converts STL files with the default settings, each read as the program
// reads it (so turned onto its largest flat side), and reads the result as
// a printer would: for every file, how many
// layers print nothing although the solid reaches them, how many extruding
// moves leave the layer's footprint and by how much, and how deep inside
// the footprint an extrusion end lies at most.  Prints one line per file and
// the worst layers.
//
//   slice_audit [--nice] [--layers] FILE.stl...
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/Project.h"
#include "geometry/STLModel.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "support/MeshFactory.h"
#include "support/SliceAudit.h"
#include "support/SolidFactory.h"

namespace {

bool Generate(const std::string& name, STLModel& model) {
    std::vector<Triangle> triangles;
    if (name == "twisted-bar")
        triangles = MakeTwistedExtrusion(StarOutline(5, 25, 6), 12, 24, 90);
    else if (name == "sharp-star")
        triangles = MakeTwistedExtrusion(StarOutline(12, 30, 4), 6, 1, 0);
    else if (name == "uv-sphere")
        triangles = MakeUvSphere({50, 50, 25}, 25, 256, 128);
    else if (name == "fine-sphere")
        triangles = MakeUvSphere({50, 50, 25}, 25, 700, 350);
    else if (name == "height-field")
        triangles = MakeHeightField(10, 10, 100, 100, 707, 707, [](float x, float y) {
            return 6 + 3 * std::sin(x / 3) * std::cos(y / 4) + 0.7f * std::sin(1.7f * x + y);
        });
    else
        return false;
    model = ModelOf(triangles);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool nice = false, everyLayer = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--nice")) nice = true;
        else if (!std::strcmp(argv[i], "--layers")) everyLayer = true;
        else files.push_back(argv[i]);
    }
    for (const std::string& path : files) {
        ProcessController settings;
        settings.ShrinkQuality = nice ? 1 : 0;
        STLModel model;
        if (!Generate(path, model) && !model.Read(path)) {
            std::printf("%s: cannot be read\n", path.c_str());
            continue;
        }
        Project project;
        project.rfo.AddModel(model, path);
        project.UpdateProjectBounds();
        Converter converter;
        auto started = std::chrono::steady_clock::now();
        ConversionResult result = converter.ConvertToGCode(settings, project, "", "", "");
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ConversionAudit audit = AuditConversion(settings, project, result.gcode, 0.05f);
        std::printf("%s: %zu facets, %zu layers, %.3f s; %d empty layers, %d moves outside (worst %.3f mm), "
                    "deepest end %.3f mm\n",
                    path.c_str(), model.triangles.size(), audit.layers.size(), seconds, audit.emptyLayers,
                    audit.movesOutside, audit.worstOutside, audit.deepestEnd);
        for (const LayerAudit& layer : audit.layers) {
            bool bad = (layer.solidHere && layer.extrusions == 0) || layer.worstOutside > 0.05f;
            if (bad || everyLayer)
                std::printf("  z %.3f (print %.3f): %zu extrusions, outside %.3f, deepest %.3f%s\n",
                            layer.sliceHeight, layer.printHeight, layer.extrusions, layer.worstOutside,
                            layer.deepestEnd, layer.solidHere && layer.extrusions == 0 ? "  EMPTY" : "");
        }
    }
    return 0;
}
