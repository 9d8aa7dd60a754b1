#pragma once

#include <cstddef>
#include <vector>

class GCode;
class ProcessController;
class Project;

// Reads a conversion's commands as a printer would and measures every
// extrusion against the solid itself: the footprint of each layer is cut
// here, independently of the slicer, straight from the placed triangles
// (non-zero winding of the cut segments, oriented by their facets), each
// model file at the layer's middle, or, for a file no middle reaches, in
// the layer it fills most at the middle of the part it fills.
// Extrusion where no footprint is, or at a height no layer has, counts as
// outside by an unbounded distance.  Needs the raft off.
struct LayerAudit {
    float sliceHeight = 0;
    float printHeight = 0;
    std::size_t extrusions = 0;      // extruding moves in the layer
    bool solidHere = false;     // the footprint has cut segments
    float worstOutside = 0;     // largest distance of a sampled move point outside the footprint
    float deepestEnd = 0;       // largest distance of an extrusion end inside the footprint from its edge
};

struct ConversionAudit {
    std::vector<LayerAudit> layers;
    int emptyLayers = 0;        // the solid reaches the layer, nothing is extruded
    int movesOutside = 0;       // extruding moves with a sampled point outside by more than the tolerance
    float worstOutside = 0;
    float deepestEnd = 0;
};

// settings and project: what was converted, the project's bounds as the
// conversion read them; gcode: the commands it made.  tolerance: how far
// outside a point may lie before it counts.
ConversionAudit AuditConversion(const ProcessController& settings, const Project& project, const GCode& gcode,
                                float tolerance);
