#pragma once

#include "geometry/Vector3f.h"

class ProcessController;

// Where the print stands on the machine: PrintMargin, moved by RaftSize on x
// and y when a raft is laid.  The conversion places the models there and the
// view draws them there.
Vector3f PrintOffsetOf(const ProcessController& settings);
