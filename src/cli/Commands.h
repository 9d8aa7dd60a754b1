#pragma once

#include <string>
#include <vector>

// Each command gets the arguments after its name and returns the exit status.
using Arguments = std::vector<std::string>;

int RunInfo(const Arguments& args);
int RunSaveSettings(const Arguments& args);
int RunConvert(const Arguments& args);
int RunPrint(const Arguments& args);
int RunScript(const Arguments& args);
int RunProfiles(const Arguments& args);
