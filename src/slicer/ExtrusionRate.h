#pragma once

class ProcessController;

// E per mm of a line the settings' width wide and layerHeight high, times
// ratio (extrusionFactor, or a raft layer's material ratio): the filament
// that fills the bead.  With FilamentDiameter 0, E counts path millimetres
// and the rate is the ratio itself.
double FilamentPerMillimetre(const ProcessController& settings, float layerHeight, float ratio);
