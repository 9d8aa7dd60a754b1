/*
 * Copies three settings without scaling them; options not assigned here keep the defaults of
 * EstimateOptions.
 */
#include "settings/EstimateSettings.h"

#include "settings/ProcessController.h"

EstimateOptions EstimateOptionsFrom(const ProcessController& settings) {
    EstimateOptions options;
    options.filamentDiameter = settings.FilamentDiameter;
    options.density = settings.FilamentDensity;
    options.limits.acceleration = settings.PrintAcceleration;
    return options;
}
