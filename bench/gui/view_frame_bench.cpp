// Time per frame of the 3D view in the window, under the X server it runs in
// (Xvfb with Mesa's software OpenGL in the README's set-up): a model of many
// facets, a G-code list of many commands, and both.  Each row is timed
// before (the model lit by OpenGL, the G-code as single lines) and after
// (lit on the CPU, lines in strips), the two taking turns over several
// rounds; the figures are medians, of wall time
// of the process's CPU time (every thread, the renderer's too) and of the
// CPU time of the thread that draws (it feeds Mesa's rasterizer threads, so
// it bounds the frame rate; the least disturbed by a busy machine) per
// frame.  "turning" rows turn the view a little before every frame, so
// that every frame lights its model afresh.
//
//   xvfb-run -a -s "-screen 0 1400x900x24" build/bench/view_frame_bench [FACETS] [COMMANDS] [SCENE] [ROUNDS]
//
// Defaults: 1 000 000 facets and 1 000 000 commands.  Last, the scene a
// user has after converting a model: SCENE facets with polygons on and
// SCENE commands drawn (default 500 000), once with a torus's long thin
// facets and once with a sphere's; 5 rounds.  Under the rows drawn from
// lit arrays, how many facets those arrays left out as covering no pixel
// centre.

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AppWindow.h"
#include "app/ModelViewController.h"
#include "app/draw/DrawingPath.h"
#include "app/draw/LitPolygons.h"
#include "support/MeshFactory.h"
#include "support/SolidFactory.h"
#include "ui/MainWindow.h"

namespace {

struct FrameTime {
    double wall = 0, cpu = 0, mainCpu = 0;  // milliseconds per frame
};

double CpuMilliseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A small turn about the vertical axis.
void Turn(ModelViewController& view) {
    const float angle = 0.02f, c = std::cos(angle), s = std::sin(angle);
    view.viewRotation.multiply(Matrix4f(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1));
}

FrameTime TimePerFrame(ModelViewController& view, int frames, bool turning) {
    view.make_current();
    view.draw();
    glFinish();
    double cpu = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID), mainCpu = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        if (turning) Turn(view);
        view.draw();
        glFinish();
    }
    double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return {wall / frames, (CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) / frames,
            (CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - mainCpu) / frames};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Before (OpenGL's lighting, single lines) and after (CPU lighting, strips),
// taking turns.
void PrintRow(ModelViewController& view, const std::string& scene, int rounds, bool turning = false) {
    std::vector<double> wall[2], cpu[2], mainCpu[2];
    Matrix4f rotation = view.viewRotation;
    for (int round = 0; round < rounds; ++round)
        for (int after = 0; after < 2; ++after) {
            SetNewestArrays(after == 1);
            FrameTime time = TimePerFrame(view, 5, turning);
            wall[after].push_back(time.wall);
            cpu[after].push_back(time.cpu);
            mainCpu[after].push_back(time.mainCpu);
        }
    view.viewRotation = rotation;
    SetNewestArrays(true);
    std::printf("%-50s %8.1f %8.1f %10.1f %8.1f %10.1f %8.1f\n", (scene + (turning ? ", turning" : "")).c_str(),
                Median(wall[0]), Median(wall[1]), Median(cpu[0]), Median(cpu[1]), Median(mainCpu[0]),
                Median(mainCpu[1]));
    std::fflush(stdout);
}

// Facets each build of the lit arrays left out as covering no pixel centre.
void PrintLeftOut(LitPolygonCounts before, int facets) {
    LitPolygonCounts now = LitPolygonCountsSoFar();
    if (now.builds == before.builds) return;
    double perBuild =
        static_cast<double>(now.uncovered - before.uncovered) / static_cast<double>(now.builds - before.builds);
    std::printf("  facets covering no pixel centre, left out: %.0f of %d\n", perBuild, facets);
}

void FillGCode(GCode& gcode, int commands) {
    gcode.Commands.clear();
    gcode.Commands.reserve(static_cast<size_t>(commands));
    float e = 0;
    for (int i = 0; i < commands; ++i) {
        GCodeCommand command;
        command.Kind = LinearMove;
        float angle = static_cast<float>(i) * 0.01f;
        command.Position = {100 + 40 * std::cos(angle), 100 + 40 * std::sin(angle), static_cast<float>(i / 600) * 0.2f};
        e += i % 3 == 0 ? 0 : 0.05f;
        command.Extrusion = e;
        command.FeedRate = 1800;
        gcode.Commands.push_back(command);
    }
    gcode.BoundsMin = {60, 60, 0};
    gcode.BoundsMax = {140, 140, static_cast<float>(commands / 600) * 0.2f};
}

}  // namespace

int main(int argc, char** argv) {
    int facets = argc > 1 ? std::atoi(argv[1]) : 1000000;
    int commands = argc > 2 ? std::atoi(argv[2]) : 1000000;
    int scene = argc > 3 ? std::atoi(argv[3]) : 500000;
    int rounds = std::max(1, argc > 4 ? std::atoi(argv[4]) : 5);
    Fl::lock();
    std::unique_ptr<MainWindow> window = MakeMainWindow();
    ModelViewController& view = WindowController(*window);
    view.Link(window.get());
    window->window->show();
    for (int i = 0; i < 20; ++i) Fl::wait(0.01);

    ProcessController& process = view.process;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::printf("renderer: %s\n", renderer ? renderer : "?");
    std::printf("%-50s %17s %19s %19s\n", "", "wall ms/frame", "CPU ms/frame", "main thread CPU");
    std::printf("%-50s %8s %8s %10s %8s %10s %8s\n", "scene", "before", "after", "before", "after", "before", "after");

    view.project.rfo.AddModel(ModelOf(MakeTessellatedSolid(facets)), "solid.stl");
    process.DisplayGCode = false;
    std::string model = std::to_string(facets) + " facets, polygons";
    LitPolygonCounts counts = LitPolygonCountsSoFar();
    PrintRow(view, model, rounds);
    PrintLeftOut(counts, facets);
    PrintRow(view, model, rounds, true);

    FillGCode(view.gcode, commands);
    process.DisplayGCode = true;
    process.DisplayPolygons = false;
    PrintRow(view, "the G-code with the model (polygons off)", rounds);
    view.project.rfo.Objects.clear();
    PrintRow(view, std::to_string(commands) + " G-code commands", rounds);

    view.project.rfo.AddModel(ModelOf(MakeTessellatedSolid(scene)), "solid.stl");
    FillGCode(view.gcode, scene);
    process.DisplayPolygons = true;
    std::string converted = std::to_string(scene) + " facets, polygons, " + std::to_string(scene) + " commands";
    counts = LitPolygonCountsSoFar();
    PrintRow(view, converted, rounds);
    PrintLeftOut(counts, scene);
    PrintRow(view, converted, rounds, true);

    // The same with a sphere's facets, nearer to square than the torus's
    // slivers, as a scan or a fine export has them.
    view.project.rfo.Objects.clear();
    int segments = std::max(8, static_cast<int>(std::lround(std::sqrt(scene))));
    view.project.rfo.AddModel(ModelOf(MakeUvSphere({100, 100, 40}, 40, segments, segments / 2)), "sphere.stl");
    std::string sphere = std::to_string(segments * (segments / 2 - 1) * 2) + "-facet sphere, polygons, " +
                         std::to_string(scene) + " commands";
    counts = LitPolygonCountsSoFar();
    PrintRow(view, sphere, rounds);
    PrintLeftOut(counts, segments * (segments / 2 - 1) * 2);
    PrintRow(view, sphere, rounds, true);
    return 0;
}
