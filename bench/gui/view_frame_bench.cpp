// Time per frame of the 3D view in the window, under the X server it runs in
// (Xvfb with Mesa's software OpenGL in the README's set-up): a model of many
// facets, a G-code list of many commands, and both.
//
//   xvfb-run -a -s "-screen 0 1400x900x24" build/bench/view_frame_bench [FACETS] [COMMANDS] [SCENE]
//
// Defaults: 1 000 000 facets and 1 000 000 commands.  Last, the scene a
// user has after converting a model: SCENE facets with polygons on and
// SCENE commands drawn (default 500 000).

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppWindow.h"
#include "app/ModelViewController.h"
#include "support/MeshFactory.h"
#include "ui/MainWindow.h"

namespace {

double MillisecondsPerFrame(ModelViewController& view, int frames) {
    view.make_current();
    view.draw();
    glFinish();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        view.draw();
        glFinish();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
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
    Fl::lock();
    std::unique_ptr<MainWindow> window = MakeMainWindow();
    ModelViewController& view = WindowController(*window);
    view.Link(window.get());
    window->window->show();
    for (int i = 0; i < 20; ++i) Fl::wait(0.01);

    ProcessController& process = view.process;
    view.project.rfo.AddModel(ModelOf(MakeTessellatedSolid(facets)), "solid.stl");
    process.DisplayGCode = false;
    double model = MillisecondsPerFrame(view, 5);

    FillGCode(view.gcode, commands);
    process.DisplayGCode = true;
    process.DisplayPolygons = false;
    double both = MillisecondsPerFrame(view, 5);
    view.project.rfo.Objects.clear();
    double gcode = MillisecondsPerFrame(view, 5);

    view.project.rfo.AddModel(ModelOf(MakeTessellatedSolid(scene)), "solid.stl");
    FillGCode(view.gcode, scene);
    process.DisplayPolygons = true;
    double converted = MillisecondsPerFrame(view, 5);

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::printf("renderer: %s\n", renderer ? renderer : "?");
    std::printf("%-44s %10s\n", "scene", "ms/frame");
    std::printf("%-44s %10.1f\n", (std::to_string(facets) + " facets, polygons").c_str(), model);
    std::printf("%-44s %10.1f\n", (std::to_string(commands) + " G-code commands").c_str(), gcode);
    std::printf("%-44s %10.1f\n", "the G-code with the model (polygons off)", both);
    std::printf("%-44s %10.1f\n",
                (std::to_string(scene) + " facets, polygons, " + std::to_string(scene) + " commands").c_str(),
                converted);
    return 0;
}
