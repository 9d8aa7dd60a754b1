// Converts the example models, a closed solid of about 100000 facets and the
// same solid damaged into an open mesh (holes, flipped facets, gaps) with the
// default settings, and prints for each the conversion time in seconds and
// the peak memory of the process that converted it.
//
//   convert_bench [FACETS] [NAME-PART] [nice]
//
// VEXILO_THREADS=N in the environment computes the layers on N threads (default:
// one per core).  FACETS sizes the generated models (default 100000); NAME-PART runs only
// the cases whose name contains it; "nice" shrinks with the nice method.  Each case runs in a child process of
// its own, so that its peak memory (ru_maxrss) is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "geometry/Project.h"
#include "geometry/STLModel.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "support/MeshFactory.h"

namespace {

struct Case {
    std::string name;
    std::string path;                                // an STL file, or
    std::function<std::vector<Triangle>()> generate;  // a generated mesh
};

struct Figures {
    double seconds = 0;
    size_t facets = 0;
    size_t commands = 0;
    size_t textBytes = 0;
};

bool Load(const Case& c, STLModel& model) {
    if (c.path.empty()) {
        model = ModelOf(c.generate());
        return true;
    }
    return model.Read(c.path);
}

Figures Convert(const Case& c, bool nice) {
    Figures figures;
    ProcessController settings;
    settings.ShrinkQuality = nice ? 1 : 0;
    Project project;
    project.rfo.Objects.resize(1);
    project.rfo.Objects[0].files.resize(1);
    STLModel& model = project.rfo.Objects[0].files[0].model;
    if (!Load(c, model)) return figures;
    figures.facets = model.triangles.size();
    project.UpdateProjectBounds();
    Converter converter;
    if (const char* threads = std::getenv("VEXILO_THREADS")) converter.threads = std::atoi(threads);
    auto start = std::chrono::steady_clock::now();
    ConversionResult result = converter.ConvertToGCode(settings, project, settings.GCodeStartText,
                                                       settings.GCodeLayerText, settings.GCodeEndText, nullptr);
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.commands = result.gcode.Commands.size();
    figures.textBytes = result.text.size();
    return figures;
}

void Run(const Case& c, bool nice) {
    int channel[2];
    if (pipe(channel) != 0) return;
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Figures figures = Convert(c, nice);
        ssize_t written = write(channel[1], &figures, sizeof figures);
        _exit(written == sizeof figures ? 0 : 1);
    }
    close(channel[1]);
    Figures figures;
    bool got = child > 0 && read(channel[0], &figures, sizeof figures) == sizeof figures;
    close(channel[0]);
    struct rusage usage {};
    int status = 0;
    if (child > 0) wait4(child, &status, 0, &usage);
    if (!got) {
        std::printf("%-34s failed\n", c.name.c_str());
        return;
    }
    std::printf("%-34s %8zu facets %10zu commands %8.2f MB text %10.3f s %8.1f MB peak\n", c.name.c_str(),
                figures.facets, figures.commands, figures.textBytes / 1e6, figures.seconds, usage.ru_maxrss / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    int facets = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::string only = argc > 2 ? argv[2] : "";
    bool nice = argc > 3 && std::string(argv[3]) == "nice";
    std::vector<Case> cases;
    // The examples folder of the source tree this program was built from.
    std::filesystem::path examples = std::filesystem::path(__FILE__).parent_path().parent_path() / "examples";
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(examples, error))
        if (entry.path().extension() == ".stl") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        cases.push_back({"example " + std::filesystem::path(file).filename().string(), file, {}});

    // Generated in the converting process, so that its peak is its own.
    cases.push_back({"closed torus", "", [facets] { return MakeTessellatedSolid(facets); }});
    cases.push_back({"open torus (holes, flips, gaps)", "", [facets] {
                         MeshDamage damage;
                         damage.seed = 42;
                         return DamageMesh(MakeTessellatedSolid(facets), damage);
                     }});

    // Standing up, the torus is 100 mm tall: 250 layers, and retries that
    // climb far.
    cases.push_back({"standing open torus", "", [facets] {
                         MeshDamage damage;
                         damage.seed = 43;
                         return DamageMesh(StandUp(MakeTessellatedSolid(facets)), damage);
                     }});
    cases.push_back({"standing torus, a few holes", "", [facets] {
                         MeshDamage damage{0.0005, 0.0005, 0.0005, 0.05f, 44};
                         return DamageMesh(StandUp(MakeTessellatedSolid(facets)), damage);
                     }});

    for (const Case& c : cases)
        if (c.name.find(only) != std::string::npos) Run(c, nice);
    return 0;
}
