#pragma once

#include "gcode/JobTimeline.h"
#include "gcode/PrintEstimate.h"

class JobStore;

// The estimate of a job's lines, read through once.  A job whose text can
// no longer be read as it was gets a timeline without an estimate (its time
// left then goes by the pace of lines): sending it fails by itself.
JobTimeline TimelineOf(JobStore& job, const EstimateOptions& options);
