#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "gcode/GCodeCommand.h"

// Commands [first, end) of a command list.
struct CommandRange {
    std::size_t first = 0;
    std::size_t end = 0;
};

// One layer of a job, as it is printed: its commands run from the one that
// leaves the previous layer's height (from the first command, for the first
// layer) to before the next layer's.
struct GCodeLayer {
    CommandRange commands;
    float z = 0;  // the height its extruding moves lie at, mm
};

// The layers of a command list in printing order.  An extruding move moves
// in X or Y while E goes forward: a positive E that differs from the last
// E written (running totals and per-move amounts alike), or, for an
// M101/M103 extruder, a 3D move while it runs.  A layer begins where the
// extruding moves change height (to the micrometre), so a Z-hop between the
// lines of a layer begins none, and a pass that comes back to a lower height
// (a prime line above the first layer, one object after another) is a layer
// of its own.  Without extruding moves there are no layers.
std::vector<GCodeLayer> FindLayers(const std::vector<GCodeCommand>& commands);

// The commands the layer view draws of the layer numbered from 1: that
// layer's alone, or every command up to its end.  A number above the last
// layer is the last layer.  None when the number is 0 or less or there are
// no layers: then the view is off and the whole job is drawn.
std::optional<CommandRange> LayerViewCommands(const std::vector<GCodeLayer>& layers, int number, bool alone);

// The layer a step of one up (step > 0) or down (step < 0) goes to, among
// layers 1 to layerCount, stopping at either end.  From 0, the whole job, up
// goes to the first layer and down to the last.  Without layers it stays.
int SteppedLayer(int layer, int step, int layerCount);
