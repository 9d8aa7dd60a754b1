// Prints how long the G-code buffer and the layer path emitter take on large
// inputs: ordering one layer of many lines, rendering a long command list,
// and reading the rendered text back.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "gcode/GCode.h"
#include "ports/GCodeText.h"
#include "slicer/LayerPath.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts in double milliseconds, so fractions survive; the steady clock keeps wall clock
// adjustments out of the result.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A round shell of n edges with n / 4 infill lines across it.
void BenchLayerOrder(int edges) {
    CuttingPlane plane;
    Polygon circle;
    // Stops one step short of the full turn, so the first point is not repeated at the end.
    for (int i = 0; i < edges; ++i) {
        float a = float(i) * 6.2831853f / float(edges);
        circle.points.emplace_back(50 + 40 * std::cos(a), 50 + 40 * std::sin(a));
    }
    plane.offsetPolygons.push_back(circle);
    std::vector<Vector2f> infill;
    for (int i = 0; i < edges / 4; ++i) {
        float y = 20 + float(i) * 60.0f / float(edges / 4);
        infill.emplace_back(20, y);
        infill.emplace_back(80, y);
    }
    LayerPathState state;
    double E = 0;
    std::vector<GCodeCommand> commands;
    Clock::time_point start = Clock::now();
    LayerPathSettings layers;
    layers.move.minSpeedXY = 1000;
    layers.move.maxSpeedXY = 2300;
    layers.move.accelerationDistance = 1.5f;
    layers.move.incrementalE = true;
    layers.speedZ = 70;
    layers.extrusionFactor = 1;
    MakeLayerGCode(state, E, plane, infill, commands, 0.4f, layers);
    std::printf("layer of %d lines: %.1f ms, %zu commands\n", edges + edges / 4, MillisecondsSince(start),
                commands.size());
}

void BenchRenderAndRead(int count) {
    GCode gcode;
    for (int i = 0; i < count; ++i) {
        GCodeCommand c;
        c.Kind = LinearMove;
        // The integer division keeps Z level for 5000 commands, then raises it by 0.4: a million
        // commands make 200 heights, the last at 79.6.
        c.Position = Vector3f(float(i % 200) * 0.37f, float(i % 170) * 0.53f, float(i / 5000) * 0.4f);
        c.FeedRate = 2300;
        c.Extrusion = float(i) * 0.013f;
        gcode.Commands.push_back(c);
    }
    std::string text;
    Clock::time_point start = Clock::now();
    gcode.RenderText(text, "start", "layer", "end", true);
    double renderMs = MillisecondsSince(start);

    std::string path = (std::filesystem::temp_directory_path() / "vexilo-gcode-bench.gcode").string();
    // The unnamed stream closes at the end of this statement, so the whole text is in the file
    // before Read opens it.
    std::ofstream(path, std::ios::binary) << text;
    StringGCodeText shown;
    GCode read;
    // Restarted here so that writing the file is not counted; opening and reading it are.
    start = Clock::now();
    read.Read(path, &shown);
    double readMs = MillisecondsSince(start);
    std::filesystem::remove(path);
    std::printf("render %d commands: %.0f ms (%.2f us each, %zu bytes)\n", count, renderMs, renderMs * 1000 / count,
                text.size());
    // The count is of commands read back, which also divides the time, not of lines in the text.
    std::printf("read %zu lines: %.0f ms (%.2f us each)\n", read.Commands.size(), readMs,
                readMs * 1000 / double(read.Commands.size()));
}

}  // namespace

int main() {
    // The layers come to 2500, 12500 and 50000 lines, so ordering time that grows faster than the
    // line count shows up.
    for (int edges : {2000, 10000, 40000}) BenchLayerOrder(edges);
    BenchRenderAndRead(1000000);
    return 0;
}
