#pragma once

#include <string>
#include <vector>

#include "settings/ProcessController.h"
#include "settings/SettingOptions.h"

class XmlNode;

// Whether text is one number and nothing else (blanks around it allowed):
// what a settings file holds for a numeric setting.
bool ReadsAsNumber(const std::string& text, double& value);

// After a load from the element of the settings file named fileName: every
// numeric setting whose text is not a number, or whose value lies outside
// its range (the table's, settings/SettingOptions.h), is replaced (the default for an unreadable value, the nearer
// end of the range for one outside it).  Returns one message per setting
// replaced: which key, what value, what is used instead.
std::vector<std::string> RepairLoadedSettings(ProcessController& settings, const XmlNode& element,
                                              const std::string& fileName);

// The settings a conversion would run with that lie outside their range
// (set by a script or a caller after loading), one message each.
std::vector<std::string> SettingsOutOfRange(const ProcessController& settings);
