#pragma once

#include <string>
#include <vector>

#include "LayerRaster.h"
#include "settings/ProcessController.h"
#include "support/BlockSolid.h"
#include "support/MarlinReplay.h"

// A block solid converted with a settings record, its text replayed as the
// firmware reads it, and the measures that compare the print with the solid:
// the material per layer, the cover of the top and bottom layers, the
// filament of every move, heating, the first layer, retraction and the fan.
// The layers are those of FirstLayerAtLayerHeight without a raft: layer i
// (from 0) holds the solid from i * h to (i + 1) * h and is printed at
// PrintMargin.z + (i + 1) * h.
struct PrintedSolid {
    ProcessController settings;
    BlockSolid solid{{0, 1}, {0, 1}, {0, 1}};
    std::string text;
    std::vector<std::string> refusal;
    MarlinReplay replay;
    // The lines between the start text and the end text.
    int firstObjectLine = 0, lastObjectLine = 0;

    double h = 0, w = 0;
    double spacing = 0;       // s = w - h (1 - pi / 4)
    double filamentArea = 0;  // mm2
    double rate = 0;          // filament per mm of bead: bead area / filament area * extrusionFactor
    int layers = 0;
    CellGrid grid;

    // Replays another text in place of the converted one (same start and end texts).
    void Replay(const std::string& newText);
    bool IsObjectMove(const ReplayedMove& m) const { return m.line >= firstObjectLine && m.line <= lastObjectLine; }
    double LayerZ(int layer) const { return settings.PrintMargin.z + (layer + 1) * h; }
    // The layer printed at height z, or -1 when it is none.
    int LayerAt(double z) const;
};

// Converts the solid (placed as it is, with the settings' print margin).
PrintedSolid PrintSolid(const ProcessController& settings, const BlockSolid& solid);

// The filament laid in each layer, and the volume the layer should hold: its
// solid part and its perimeter band full, the rest at the density
// s / InfillDistance.  The band is what the loops fill: each loop's bead
// fills s of width (its section is s x h), the outer one from w/2 - s/2, so
// the band reaches w/2 + (PerimeterCount - 1/2) * s inside the outline.  For
// comparison, expectedDeepBand takes the band to w/2 + PerimeterCount * s.
struct LayerVolume {
    int layer = 0;
    double laid = 0, expected = 0, expectedDeepBand = 0;  // mm3
    double area = 0, solidArea = 0;                        // mm2
};
struct VolumeMeasure {
    std::vector<LayerVolume> layers;
    int movesOffLayer = 0;  // extruding moves at no layer's height
    double offLayerZ = 0;
};
VolumeMeasure MeasureVolumes(const PrintedSolid& p);

// For every layer with a solid part (within SolidTopLayers of a surface
// facing up or SolidBottomLayers of one facing down): how much of that part
// the layer's beads, s wide, cover.
struct LayerCover {
    int layer = 0;
    double fraction = 0, solidArea = 0, uncoveredArea = 0;
};
std::vector<LayerCover> MeasureCover(const PrintedSolid& p);

// Every object move with X or Y motion and filament against its path times
// the rate, allowing for the rounding of the text's coordinates.
struct RateCheck {
    int checked = 0, wrong = 0;
    double worst = 0;
    int worstLine = 0;
    std::vector<std::string> faults;  // the first few
};
RateCheck CheckRates(const PrintedSolid& p);

// The state of the nozzle at the first extruding move of the whole text, and
// the lowest height at which an object move extrudes.
struct FirstExtrusion {
    bool found = false;
    int line = 0;
    double nozzleTarget = 0;
    bool nozzleWaited = false;
    double lowestObjectZ = 0;
};
FirstExtrusion CheckFirstExtrusion(const PrintedSolid& p);

// Retractions over the object moves: each undone by the same amount before
// the next extrusion, travels longer than RetractMinTravel made retracted by
// RetractLength, none left when the end text begins.
struct RetractionCheck {
    int retractions = 0, longTravels = 0;
    double leftRetracted = 0;
    std::vector<std::string> faults;
};
RetractionCheck CheckRetractions(const PrintedSolid& p);

// The fan off below FanLayer and at FanSpeed from it on, at every extrusion.
std::vector<std::string> CheckFan(const PrintedSolid& p);
