#pragma once

#include <string>
#include <vector>

class ProcessController;

// Loads ./vexilo.xml as the program does at start and says on standard
// error what it had to replace (a setting that was not a number, or outside
// its range).
void LoadSettingsSaying(ProcessController& settings);

// Says on standard error why a conversion was refused, one line each.
void SayRefusal(const std::vector<std::string>& reasons);

// Says on standard error what a printer would make of a conversion's G-code,
// one line each.
void SayWarnings(const std::vector<std::string>& warnings);
