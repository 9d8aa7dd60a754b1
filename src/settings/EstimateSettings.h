#pragma once

#include "gcode/PrintEstimate.h"

class ProcessController;

// What the estimate of a job takes from the settings: the filament's
// diameter and density, and the firmware's acceleration.
EstimateOptions EstimateOptionsFrom(const ProcessController& settings);
