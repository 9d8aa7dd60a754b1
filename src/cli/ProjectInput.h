#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "geometry/RFO.h"

// A project file is an XML document whose root is the project element.
bool IsProjectFile(const std::string& path);

// Loads a project file as "Load RFO" does, its steps written to steps.  Says
// on standard error why the file was not read whole; the models it could
// not load go to the project's alerts.  True when everything was read.
bool LoadProjectInput(const std::string& path, RFO& project, std::ostream& steps);

// The files a loaded project read its models from.
std::vector<std::string> ModelPaths(const std::string& projectPath, const RFO& project);
