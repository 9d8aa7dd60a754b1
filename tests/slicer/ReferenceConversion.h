#pragma once

#include <string>

class ProcessController;
class Project;

// The conversion done the plain way, as an oracle for the fast one: one
// thread, one layer and one file after the other, every retry a full cut of
// the model, no index and nothing remembered between layers.  Gives the
// G-code text with the settings' start, layer and end texts.
std::string ConvertByReference(const ProcessController& settings, const Project& project);
