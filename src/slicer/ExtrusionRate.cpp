/*
 * Divides the bead's cross-section by the filament's, so at ratio 1 the filament pushed in has the
 * volume of the bead laid.
 */
#include "slicer/ExtrusionRate.h"

#include "settings/ProcessController.h"
#include "slicer/Bead.h"

double FilamentPerMillimetre(const ProcessController& s, float layerHeight, float ratio) {
    if (s.FilamentDiameter <= 0) return ratio;
    const double pi = 3.14159265358979323846;
    double filamentArea = pi * s.FilamentDiameter * s.FilamentDiameter / 4;
    return static_cast<double>(ratio) * BeadArea(s.ExtrudedMaterialWidth, layerHeight) / filamentArea;
}
